#include "simulation/turn_log.h"

#include <gtest/gtest.h>

#include "simulation/ant_state_text.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_world.h"

namespace driver {
namespace {

using support::ReadFile;

using ants::MarkIndex;

class TurnLogTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.Open(path_, numbers_); }

  support::ScratchFolder folder_;
  std::string path_ = folder_.Path("zazn.txt");
  console::FileNumbers numbers_;
  TurnLog log_;
  support::TestWorld w;
};

ants::Ant& ExampleAnt(support::TestWorld& w) {
  ants::Ant& ant = w.PlaceAnt(12, 7, 2, 1);
  ant.targetX = 15;
  ant.targetY = 9;
  ant.will = 40;
  ant.targetDistance = 3;
  ant.marks[MarkIndex(1, -1)] = 1;
  ant.marks[MarkIndex(-1, 1)] = 3;
  return ant;
}

TEST_F(TurnLogTest, RecordsAndSeparatorsAreByteExact) {
  ants::Ant& ant = ExampleAnt(w);
  log_.LogAnt(ant);
  ant.SetAge(w.grid(), 2);
  ant.SetEnergy(w.grid(), 254);
  ant.marks[MarkIndex(0, 0)] = 3;  // the centre is never printed
  log_.LogAnt(ant);
  log_.LogTurnEnd();
  log_.LogTurnEnd();
  log_.Close();
  EXPECT_EQ(ReadFile(path_),
            "NOVOROZENY-druh: 2poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 1 vek:1 "
            "energie30 odstup:00100300\r\n"
            "druh: 2poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 1 vek:2 energie254 "
            "odstup:00100300\r\n"
            "\r\n-----------------NOVY TAH-----------------\r\n"
            "\r\n-----------------NOVY TAH-----------------\r\n");
}

TEST_F(TurnLogTest, EveryTurnReachesTheFileAtItsSeparator) {
  log_.LogAnt(ExampleAnt(w));
  EXPECT_EQ(ReadFile(path_), "");
  log_.LogTurnEnd();
  EXPECT_EQ(ReadFile(path_).size(), 105u + 46u);
}

// A log written in pieces holds its turns until they fill one, and then the same bytes as a log
// written at every turn.
TEST_F(TurnLogTest, ALogInPiecesWritesTheSameBytesInFewWrites) {
  ants::Ant& ant = ExampleAnt(w);
  TurnLog pieces;
  std::string piecesPath = folder_.Path("pieces.txt");
  pieces.Open(piecesPath, numbers_, false);
  for (TurnLog* log : {&log_, &pieces}) {
    log->LogAnt(ant);
    log->LogTurnEnd();
  }
  EXPECT_EQ(ReadFile(piecesPath), "") << "a turn that fills no piece stays in memory";
  // Turns enough for a piece of 256 KiB and more, then a last turn left for the close.
  for (int turn = 0; turn < 3000; ++turn) {
    for (TurnLog* log : {&log_, &pieces}) {
      for (int record = 0; record < 2; ++record) log->LogAnt(ant);
      log->LogTurnEnd();
    }
  }
  EXPECT_GT(ReadFile(piecesPath).size(), 0u) << "a full piece reached the file";
  EXPECT_LT(ReadFile(piecesPath).size(), ReadFile(path_).size());
  log_.Close();
  pieces.Close();
  EXPECT_EQ(ReadFile(piecesPath), ReadFile(path_));
}

// The turn's records go to a buffer that grows as a crowded turn needs, and reach the file whole
// and in order; the widest record of all fits the room a record is given.
TEST_F(TurnLogTest, ATurnOfManyWideRecordsReachesTheFileWhole) {
  ants::Ant& ant = ExampleAnt(w);
  ant.SetAge(w.grid(), 255);
  ant.SetEnergy(w.grid(), 255);
  ant.SetFemale(w.grid(), 255);
  ant.x = ant.y = ant.targetX = ant.targetY = ant.will = ant.targetDistance = 255;
  ant.species = 255;
  ant.marks.fill(255);
  std::string expected;
  for (int record = 0; record < 3000; ++record) {
    ant.will = static_cast<uint8_t>(record);
    log_.LogAnt(ant);
    expected += std::string(FormatAntState(ant, AntStateLine::Log).View()) + "\r\n";
  }
  log_.LogTurnEnd();
  log_.Close();
  EXPECT_EQ(ReadFile(path_), expected + "\r\n-----------------NOVY TAH-----------------\r\n");
  EXPECT_LE(FormatAntState(ant, AntStateLine::Screen).length + 3, kAntStateRoom);
}

// A log keeps nothing while it is not open: neither before its first Open nor after a Close, and
// a log opened again begins with the records that come after.
TEST(TurnLogOpening, RecordsOfAClosedLogGoNowhere) {
  support::ScratchFolder folder;
  support::TestWorld w;
  console::FileNumbers numbers;
  const std::string first = folder.Path("first.txt"), second = folder.Path("second.txt");
  ants::Ant& ant = ExampleAnt(w);
  TurnLog log;
  log.LogAnt(ant);
  log.LogTurnEnd();
  log.Open(first, numbers);
  log.LogAnt(ant);
  log.LogTurnEnd();
  log.Close();
  log.LogAnt(ant);
  log.LogTurnEnd();
  log.Close();
  const std::string turn = ReadFile(first);
  EXPECT_EQ(turn.size(), 105u + 46u);
  log.Open(second, numbers);
  log.LogAnt(ant);
  log.LogTurnEnd();
  log.Close();
  EXPECT_EQ(ReadFile(first), turn);
  EXPECT_EQ(ReadFile(second), turn);
}

TEST(AntStateText, TheScreenLineDiffersOnlyInTheBlankBeforeTheMarks) {
  support::TestWorld w;
  std::string line(FormatAntState(ExampleAnt(w), AntStateLine::Screen).View());
  EXPECT_EQ(line,
            "druh: 2poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 1 vek:1 energie30  "
            "odstup:00100300");
}

TEST(AntStateText, NumbersOfEveryWidthHaveNoPadding) {
  support::TestWorld w;
  ants::Ant& ant = ExampleAnt(w);
  const std::pair<uint8_t, std::string_view> cases[] = {{0, "0"},   {9, "9"},     {10, "10"},
                                                        {99, "99"}, {100, "100"}, {255, "255"}};
  for (const auto& [will, printed] : cases) {
    ant.will = will;
    EXPECT_EQ(std::string(FormatAntState(ant, AntStateLine::Log).View()),
              "druh: 2poloha: 12:7 cil:15:9 vule:" + std::string(printed) +
                  " vzdalenost:3 samicka: 1 vek:1 energie30 odstup:00100300");
  }
}

// Every field at every byte value, against the line put together from its parts: each field's
// digits and the text after them are one piece of the record.
TEST(AntStateText, EveryFieldIsPrintedAtEveryValue) {
  support::TestWorld w;
  ants::Ant& ant = ExampleAnt(w);
  for (int value = 0; value < 256; ++value) {
    const auto v = static_cast<uint8_t>(value);
    ant.SetFemale(w.grid(), v);
    ant.SetAge(w.grid(), v);
    ant.SetEnergy(w.grid(), v);
    ant.species = ant.targetX = ant.targetY = ant.will = ant.targetDistance = v;
    // Off the grid once the looks are set: the record prints what it is given.
    const uint8_t column = ant.x, row = ant.y;
    ant.x = ant.y = v;
    const std::string n = std::to_string(value);
    const std::string start = "druh: " + n + "poloha: " + n + ":" + n + " cil:" + n + ":" + n +
                              " vule:" + n + " vzdalenost:" + n + " samicka: " + n + " vek:" + n +
                              " energie" + n;
    EXPECT_EQ(std::string(FormatAntState(ant, AntStateLine::Log).View()),
              start + " odstup:00100300");
    EXPECT_EQ(std::string(FormatAntState(ant, AntStateLine::Screen).View()),
              start + "  odstup:00100300");
    ant.x = column;
    ant.y = row;
  }
}

// Marks of 0 to 3 are printed eight at once, any others one by one: both in the printed order,
// the row above, left to right, then the left and right neighbours, then the row below.
TEST(AntStateText, MarksArePrintedInOrderWhateverTheirValues) {
  support::TestWorld w;
  ants::Ant& ant = ExampleAnt(w);
  const std::pair<std::array<uint8_t, 8>, std::string_view> cases[] = {
      {{0, 1, 2, 3, 3, 2, 1, 0}, "01233210"},
      {{9, 0, 0, 0, 0, 0, 0, 9}, "90000009"},
      {{4, 0, 0, 0, 0, 0, 0, 12}, "400000012"},
      {{138, 0, 0, 0, 0, 0, 0, 0}, "1380000000"},
      {{255, 255, 0, 0, 0, 0, 0, 255}, "25525500000255"},
  };
  const std::array<std::pair<int, int>, 8> printed = {
      {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
  for (const auto& [marks, text] : cases) {
    for (std::size_t i = 0; i < printed.size(); ++i) {
      ant.marks[ants::MarkIndex(printed[i].first, printed[i].second)] = marks[i];
    }
    ant.marks[ants::MarkIndex(0, 0)] = 7;  // the ant's own cell is never printed
    std::string line(FormatAntState(ant, AntStateLine::Log).View());
    EXPECT_EQ(line.substr(line.find("odstup:") + 7), text);
  }
}

}  // namespace
}  // namespace driver
