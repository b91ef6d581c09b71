/*
 * Checks which events and error messages LogReader gives for complete, unfinished and faulty logs.
 * The logs are built as strings, read from a scratch file or through PiecesSource, and reduced by
 * Events to a short string that is easy to compare. Unfinished and faulty logs also go through
 * ExpectSameForAnySplit, which checks that neither the block size nor the size of each read
 * changes the outcome. The last tests work on real descriptors, to cover standard input and
 * failing opens and reads.
 */
#include "stats/log_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stats/test_log_file.h"

namespace {

// One character per event: 'r' a record, '|' a turn end, '.' the end, '!' a fault.
std::string Events(LogReader& reader) {
  std::string events;
  LogRecord record;
  for (;;) {
    // The loop ends only at kEnd or kFault, so it relies on the reader reaching one of them. The
    // contents of the records are not compared.
    switch (reader.Next(record)) {
      case LogEvent::kRecord:
        events += 'r';
        break;
      case LogEvent::kTurnEnd:
        events += '|';
        break;
      case LogEvent::kEnd:
        return events + '.';
      case LogEvent::kFault:
        return events + '!';
    }
  }
}

std::string EventsOfFile(const std::string& path, std::size_t blockSize) {
  LogReader reader(blockSize);
  // Matches no event string, so a failed open shows up in the caller's comparison.
  if (!reader.Open(path)) return "cannot open";
  return Events(reader);
}

// Gives the text in pieces of the sizes listed, over and over, as a pipe may.
class PiecesSource final : public LogSource {
 public:
  // `pieces` must not be empty, as Read takes a remainder by its size, and must hold no 0, which
  // the reader would take for the end of the log.
  PiecesSource(std::string text, std::vector<std::size_t> pieces)
      : text_(std::move(text)), pieces_(std::move(pieces)) {}

  long Read(char* into, std::size_t most) override {
    const std::size_t piece = pieces_[next_++ % pieces_.size()];
    // Once the text is used up this is 0, the sign for the end.
    const std::size_t size = std::min({most, piece, text_.size() - at_});
    std::copy_n(text_.data() + at_, size, into);
    at_ += size;
    return static_cast<long>(size);
  }

 private:
  std::string text_;
  std::vector<std::size_t> pieces_;
  std::size_t at_ = 0;
  std::size_t next_ = 0;
};

// The events of `log` read in pieces of random sizes from a fixed seed, and in blocks of 7; each
// must match the events and the message of the file read whole.
void ExpectSameForAnySplit(const std::string& log, const std::string& events,
                           const std::string& error) {
  // Seeding with the length gives a log the same pieces each time, so a failure can be repeated.
  std::mt19937 random(static_cast<unsigned>(log.size()));
  for (int round = 0; round < 20; ++round) {
    std::vector<std::size_t> pieces(static_cast<std::size_t>(1 + round % 5));
    // Ten rounds use pieces of 1 to 4 bytes, which cut up line ends and separators; the other ten
    // go up to 300, more than the longest line allowed.
    for (std::size_t& piece : pieces) piece = 1 + random() % (round < 10 ? 4 : 300);
    for (const std::size_t blockSize : {LogReader::kDefaultBlockSize, std::size_t{7}}) {
      // A reader repeats its final event for good, so each reading needs a new one.
      LogReader reader(blockSize);
      reader.Attach("piece.log", std::make_unique<PiecesSource>(log, pieces));
      EXPECT_EQ(Events(reader), events) << "pieces " << testing::PrintToString(pieces);
      EXPECT_EQ(reader.Error(), error) << "pieces " << testing::PrintToString(pieces);
    }
  }
}

const std::string kRed = RecordLine({.species = 1});
const std::string kBlue = RecordLine({.species = 2, .age = 1});
// Must stay below kRed: constants in one file are initialised in the order they are written.
const std::string kBare = kRed.substr(0, kRed.size() - 2);  // without its line end

TEST(LogReader, GivesRecordsAndTurnEndsForAnyBlockSize) {
  // Two turn ends in a row make a turn without records, which must still be reported.
  const std::string log =
      kRed + kBlue + std::string(kTurnEnd) + std::string(kTurnEnd) + kBlue + std::string(kTurnEnd);
  const std::string path = WriteScratchFile("log", log);
  EXPECT_EQ(EventsOfFile(path, LogReader::kDefaultBlockSize), "rr||r|.");
  // These sizes move the block border through a line, also between carriage return and line feed,
  // up to blocks slightly longer than a record.
  for (std::size_t blockSize = 1; blockSize <= kRed.size() + 3; ++blockSize) {
    EXPECT_EQ(EventsOfFile(path, blockSize), "rr||r|.") << "block size " << blockSize;
  }
}

TEST(LogReader, AnEmptyFileHasNoTurns) {
  // The first read returns 0, and an empty last line is a plain end, not a fault.
  EXPECT_EQ(EventsOfFile(WriteScratchFile("log", ""), LogReader::kDefaultBlockSize), ".");
}

struct LogCase {
  std::string_view what;
  std::string log;
  std::string events;
};

// The simulation may be in the middle of writing any of these when the log is read.
TEST(LogReader, LeavesOutWhatIsStillBeingWritten) {
  const std::string turn = kRed + std::string(kTurnEnd);
  // A whole separator completes the turn even without its line end: the reader gives kTurnEnd
  // first and kEnd on the next call. A last record without its line feed is left out even if it
  // parses.
  const LogCase cases[] = {
      {"records without separator", turn + kRed + kBlue, "r|rr."},
      {"empty line without the dashes", turn + kRed + "\r\n", "r|r."},
      {"empty line and part of the dashes", turn + kRed + "\r\n-----------------NOVY", "r|r."},
      {"separator without line end", turn + kRed + "\r\n-----------------NOVY TAH-----------------",
       "r|r|."},
      {"separator without line feed",
       turn + kRed + "\r\n-----------------NOVY TAH-----------------\r", "r|r|."},
      {"record cut mid-line", turn + kRed.substr(0, 40), "r|."},
      {"record cut in the newborn prefix", turn + kBlue.substr(0, 5), "r|."},
      {"record without line feed", turn + kRed.substr(0, kRed.size() - 1), "r|."},
      {"record without line end", turn + kRed.substr(0, kRed.size() - 2), "r|."},
      {"a lone carriage return", turn + "\r", "r|."},
  };
  for (const LogCase& log : cases) {
    const std::string path = WriteScratchFile("log", log.log);
    EXPECT_EQ(EventsOfFile(path, LogReader::kDefaultBlockSize), log.events) << log.what;
    // Leaving out an unfinished line is no fault, so the message stays empty.
    ExpectSameForAnySplit(log.log, log.events, "");
  }
}

struct BadLog {
  std::string_view what;
  std::string log;
  std::string events;
  std::string message;  // after the file name and a colon
};

TEST(LogReader, StopsAtABadLineNamingFileAndLine) {
  const std::string turn = kRed + std::string(kTurnEnd);
  const std::string separator = "-----------------NOVY TAH-----------------";
  // Columns count from 1: in the bad number, "druh: ", "1" and "poloha: " take 6 + 1 + 8 = 15
  // characters, so 300 starts at column 16. The length is judged before the content, so 300 times
  // 'x' is reported as too long rather than as no record. In the first case a good record follows
  // the bad line, yet no event comes after the '!'.
  const BadLog cases[] = {
      {"a line that is no record", turn + kRed + "hello\r\n" + kRed, "r|r!",
       "5: not a log record: expected \"druh: \" at column 1"},
      {"a bad number", turn + "druh: 1poloha: 300:7\r\n", "r|!",
       "4: not a log record: expected a number from 0 to 255 at column 16"},
      {"a line feed without carriage return", kRed + kRed.substr(0, kRed.size() - 2) + "\n", "r!",
       "2: line does not end with carriage return and line feed"},
      {"a bare line feed", turn + "\n", "r|!",
       "4: line does not end with carriage return and line feed"},
      {"a record after the empty line", kRed + "\r\n" + kRed, "r!",
       "3: expected the turn separator after the empty line"},
      {"two empty lines", kRed + "\r\n\r\n" + separator + "\r\n", "r!",
       "3: expected the turn separator after the empty line"},
      {"a separator without its empty line", kRed + separator + "\r\n", "r!",
       "2: turn separator without the empty line before it"},
      {"a longer separator", kRed + "\r\n" + separator + "-\r\n", "r!",
       "3: expected the turn separator after the empty line"},
      {"an endless line", turn + std::string(300, 'x'), "r|!",
       "4: line longer than 255 characters"},
      {"a long line with its line end", turn + kBare.substr(0, 60) + std::string(200, 'x') + "\r\n",
       "r|!", "4: line longer than 255 characters"},
      {"records run together by carriage returns",
       turn + kBare + "\r" + kBare + "\r" + kBare + "\r\n" + kRed, "r|!",
       "4: line longer than 255 characters"},
      {"a last line that cannot start a record", turn + "hello", "r|!",
       "4: not a log record: expected \"druh: \" at column 1"},
      {"a last line that cannot start the separator", turn + kRed + "\r\n---x", "r|r!",
       "6: expected the turn separator after the empty line"},
      {"a last separator without its empty line", turn + separator, "r|!",
       "4: turn separator without the empty line before it"},
  };
  for (const BadLog& bad : cases) {
    const std::string path = WriteScratchFile("log", bad.log);
    // Blocks of 7 make the reader carry an unfinished line through many reads before it can judge
    // it.
    for (const std::size_t blockSize : {LogReader::kDefaultBlockSize, std::size_t{7}}) {
      LogReader reader(blockSize);
      ASSERT_TRUE(reader.Open(path));
      EXPECT_EQ(Events(reader), bad.events) << bad.what;
      EXPECT_EQ(reader.Error(), path + ":" + bad.message) << bad.what;
      LogRecord record;
      EXPECT_EQ(reader.Next(record), LogEvent::kFault) << bad.what << ": a fault is final";
    }
    ExpectSameForAnySplit(bad.log, bad.events, "piece.log:" + bad.message);
  }
}

// "-" is standard input, read to its end and left open for its owner; messages name it "-".
TEST(LogReader, ReadsStandardInput) {
  // The last line is unfinished but still a fault: the 3 at column 7 is already there and cannot
  // be a species. Had the text ended after "druh: ", the expected column would lie past its end
  // and the line would be left out.
  const std::string log = kRed + std::string(kTurnEnd) + "druh: 3";
  const int file = open(WriteScratchFile("log", log).c_str(), O_RDONLY);
  ASSERT_GE(file, 0);
  // Keeps the real standard input, so that it can be put back after the file has taken its place.
  const int savedInput = dup(STDIN_FILENO);
  ASSERT_EQ(dup2(file, STDIN_FILENO), STDIN_FILENO);
  close(file);
  std::string events;
  std::string error;
  {
    // The inner block destroys the reader, and with it its source, before the descriptor is
    // checked; the events and the message are copied out first.
    LogReader reader;
    ASSERT_TRUE(reader.Open("-"));
    events = Events(reader);
    error = reader.Error();
  }
  // Has to be asked before the dup2 below, which would open the descriptor again in any case.
  const bool stillOpen = fcntl(STDIN_FILENO, F_GETFD) != -1;
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  EXPECT_EQ(events, "r|!");
  EXPECT_EQ(error, "-:4: not a log record: expected species 1 or 2 at column 7");
  EXPECT_TRUE(stillOpen);
}

TEST(LogReader, SaysWhyAFileCannotBeRead) {
  LogReader missing;
  const std::string path = ScratchPath("missing");
  EXPECT_FALSE(missing.Open(path));
  EXPECT_EQ(missing.Error(), path + ": cannot open: No such file or directory");

  // A folder can be opened for reading, so the failure only comes with the first read, as a fault
  // from Next. The message has no line number, since no line was read.
  LogReader folder;
  ASSERT_TRUE(folder.Open(testing::TempDir()));
  EXPECT_EQ(Events(folder), "!");
  EXPECT_EQ(folder.Error(), testing::TempDir() + ": cannot read: Is a directory");

  // The name holds control characters that a terminal would act on; the message must show them
  // escaped and quoted.
  LogReader steering;
  EXPECT_FALSE(steering.Open("x\x1b]2;PWNED\a"));
  EXPECT_EQ(steering.Error(), "$'x\\x1b]2;PWNED\\a': cannot open: No such file or directory");
}

}  // namespace
