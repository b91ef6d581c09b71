/*
 * Checks ParseLogRecord on good, wrong and cut lines. One sample line feeds most of this: it is
 * read whole, changed in one piece by Replace to make wrong lines, and cut at every shorter
 * length. Faults are checked by expected piece and by column, so the columns written here depend
 * on the sample's exact text.
 */
#include "stats/log_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Counting from 1, the species is at column 18, x starts at 27, and the marks fill 96 to 103. A
// change of length here shifts the expected columns after it.
constexpr std::string_view kNewbornLine =
    "NOVOROZENY-druh: 2poloha: 12:7 cil:15:9 vule:40 vzdalenost:3 samicka: 1 vek:1 energie30 "
    "odstup:00100300";

TEST(LogRecord, ReadsEveryFieldOfANewbornsLine) {
  LogRecord record;
  RecordFault fault;
  ASSERT_TRUE(ParseLogRecord(kNewbornLine, record, fault));
  EXPECT_TRUE(record.newborn);
  EXPECT_EQ(record.species, 2);
  EXPECT_EQ(record.x, 12);
  EXPECT_EQ(record.y, 7);
  EXPECT_EQ(record.targetX, 15);
  EXPECT_EQ(record.targetY, 9);
  EXPECT_EQ(record.will, 40);
  EXPECT_EQ(record.targetDistance, 3);
  EXPECT_EQ(record.female, 1);
  EXPECT_EQ(record.age, 1);
  EXPECT_EQ(record.energy, 30);
  // The 1 belongs above right and the 3 below left, so marks stored in reverse order would not
  // compare equal.
  EXPECT_EQ(record.marks, (std::array<std::uint8_t, 8>{0, 0, 1, 0, 0, 3, 0, 0}));
}

TEST(LogRecord, ReadsTheLargestValuesAndZeros) {
  LogRecord record;
  RecordFault fault;
  ASSERT_TRUE(ParseLogRecord(
      "druh: 1poloha: 255:0 cil:0:255 vule:255 vzdalenost:0 samicka: 251 vek:255 energie255 "
      "odstup:33333333",
      record, fault));
  EXPECT_FALSE(record.newborn);
  EXPECT_EQ(record.x, 255);
  EXPECT_EQ(record.y, 0);
  EXPECT_EQ(record.targetY, 255);
  EXPECT_EQ(record.female, 251);
  EXPECT_EQ(record.age, 255);
  EXPECT_EQ(record.energy, 255);
  EXPECT_EQ(record.marks, (std::array<std::uint8_t, 8>{3, 3, 3, 3, 3, 3, 3, 3}));
}

struct BadLine {
  std::string line;
  std::string_view expected;
  std::size_t column;
};

// Changes the first occurrence only. The piece must occur in the line: otherwise find returns npos
// and replace throws std::out_of_range.
std::string Replace(std::string_view piece, std::string_view by) {
  std::string line(kNewbornLine);
  line.replace(line.find(piece), piece.size(), by);
  return line;
}

TEST(LogRecord, NamesTheFirstWrongPieceAndItsColumn) {
  // A wrong label is reported at its first differing byte, a number out of range at its first
  // digit: "12,7" fails at 29, where the colon belongs, but "256:7" at 27, where x starts.
  const BadLine cases[] = {
      {"", "\"druh: \"", 1},
      {"NOVOROZENE-druh: 1", "\"NOVOROZENY-\"", 10},
      {Replace("druh: 2", "druh:2"), "\"druh: \"", 17},
      {Replace("druh: 2", "druh: 3"), "species 1 or 2", 18},
      {Replace("druh: 2", "druh: 0"), "species 1 or 2", 18},
      {Replace("12:7", "12,7"), "\":\"", 29},
      {Replace("12:7", "012:7"), "a number without a leading zero", 27},
      {Replace("12:7", "256:7"), "a number from 0 to 255", 27},
      {Replace("12:7", "1000:7"), "a number from 0 to 255", 27},
      {Replace("12:7", "+12:7"), "a number", 27},
      {Replace(" cil:", "  cil:"), "\" cil:\"", 32},
      {Replace("vule:40", "vule: 40"), "a number", 46},
      {Replace("vzdalenost:3", "vzdalenost:"), "a number", 60},
      {Replace("samicka: 1", "samicka: 252"), "female 0 to 251", 71},
      {Replace("vek:1", "vek:-1"), "a number", 77},
      {Replace("energie30", "energie: 30"), "a number", 86},
      {Replace("odstup:00100300", "odstup:00140300"), "a mark digit from 0 to 3", 99},
      {Replace("odstup:00100300", "odstup:0010030"), "a mark digit from 0 to 3", 103},
      {Replace("odstup:00100300", "odstup:001003000"), "the line end after the marks", 104},
      {Replace("odstup:00100300", "odstup:00100300 "), "the line end after the marks", 104},
  };
  for (const BadLine& bad : cases) {
    LogRecord record;
    RecordFault fault;
    // An accepted line leaves fault.expected null, which must not reach the comparison with a
    // string_view below.
    if (ParseLogRecord(bad.line, record, fault)) {
      ADD_FAILURE() << "accepted " << bad.line;
      continue;
    }
    EXPECT_EQ(fault.expected, bad.expected) << bad.line;
    EXPECT_EQ(fault.column, bad.column) << bad.line;
  }
}

// A line that the simulation has only half written fails just past its end, whatever the cut;
// this is how a growing log's last line is told apart from a wrong one.
TEST(LogRecord, ACutLineFailsPastItsEnd) {
  // The full length is left out because that line parses. At length 27 x is read as 1, and the
  // missing colon is reported at column 28.
  for (std::size_t length = 0; length < kNewbornLine.size(); ++length) {
    const std::string_view cut = kNewbornLine.substr(0, length);
    LogRecord record;
    RecordFault fault;
    EXPECT_FALSE(ParseLogRecord(cut, record, fault)) << cut;
    EXPECT_EQ(fault.column, length + 1) << cut;
  }
}

}  // namespace
