#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stats/log_record.h"

enum class LogEvent {
  kRecord,   // one ant's record of the current turn
  kTurnEnd,  // the turn separator: the current turn is complete
  kEnd,      // the end of the file; a turn not closed by its separator is left out
  kFault,    // the file cannot be read or holds a line that does not belong in a turn log
};

// Where a log's bytes come from. Read fills at most `most` bytes and returns how many, 0 at the
// end, or -1 with errno set; like read(2) it may return fewer bytes than are still to come.
class LogSource {
 public:
  virtual ~LogSource() = default;
  virtual long Read(char* into, std::size_t most) = 0;
};

// Reads a turn log in one streaming pass, in blocks, holding at most one block and one line.
// The file may still be growing: a line cut short at the end is taken for a write in progress.
class LogReader {
 public:
  // Small enough that a block is still in the processor's cache when it is parsed right after
  // the copy from the file.
  static constexpr std::size_t kDefaultBlockSize = std::size_t{64} << 10;
  // The simulation's text lines hold at most 255 characters before the line end, so a longer
  // line is a fault; this bounds what the reader carries from one block to the next.
  static constexpr std::size_t kMaxLineLength = 255;
  // The name under which standard input is read.
  static constexpr std::string_view kStandardInput = "-";

  explicit LogReader(std::size_t blockSize = kDefaultBlockSize);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // Opens the file at `path`, or standard input for "-". False when it cannot be opened;
  // Error() then says why.
  bool Open(const std::string& path);
  // Reads from `source` instead of a file; `name` stands for it in the messages.
  void Attach(std::string_view name, std::unique_ptr<LogSource> source);
  // Reads on after Open or Attach. After kFault, Error() names the file and line; kEnd and
  // kFault repeat once reached.
  LogEvent Next(LogRecord& record);
  const std::string& Error() const { return error_; }

 private:
  bool Refill();
  LogEvent TakeLine(std::string_view line, LogRecord& record);
  LogEvent TakeLastLine(std::string_view line, LogRecord& record);
  LogEvent Fail(std::string_view what);
  LogEvent FailRecord(const RecordFault& fault);
  LogEvent FailTooLong();

  std::string path_;
  std::unique_ptr<LogSource> source_;
  std::size_t blockSize_;
  std::vector<char> buffer_;
  std::size_t lineStart_ = 0;
  std::size_t dataEnd_ = 0;
  bool atFileEnd_ = false;
  std::uint64_t lineNumber_ = 1;
  bool afterEmptyLine_ = false;
  std::optional<LogEvent> final_;  // kEnd or kFault once reached
  std::string error_;
};
