#include "stats/log_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "console/shown_name.h"

namespace {

constexpr std::string_view kTurnSeparator = "-----------------NOVY TAH-----------------";

bool IsSeparatorStart(std::string_view line) {
  return line.size() <= kTurnSeparator.size() && kTurnSeparator.starts_with(line);
}

// A file descriptor, closed at the end unless it is standard input, which belongs to the caller.
class FileSource final : public LogSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override {
    if (fd_ != STDIN_FILENO) close(fd_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  long Read(char* into, std::size_t most) override {
    ssize_t got = 0;
    do {
      got = read(fd_, into, most);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
  }

 private:
  int fd_;
};

}  // namespace

LogReader::LogReader(std::size_t blockSize)
    : blockSize_(blockSize), buffer_(blockSize + kMaxLineLength + 2) {}

LogReader::~LogReader() = default;

bool LogReader::Open(const std::string& path) {
  path_ = path;
  const int fd = path == kStandardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = console::ShownName(path) + ": cannot open: " + std::strerror(errno);
    return false;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  source_ = std::make_unique<FileSource>(fd);
  return true;
}

void LogReader::Attach(std::string_view name, std::unique_ptr<LogSource> source) {
  path_ = name;
  source_ = std::move(source);
}

LogEvent LogReader::Next(LogRecord& record) {
  if (final_) return *final_;
  for (;;) {
    const char* start = buffer_.data() + lineStart_;
    const std::size_t length = dataEnd_ - lineStart_;
    const void* found = std::memchr(start, '\n', length);
    if (found != nullptr) {
      const std::size_t lineLength =
          static_cast<std::size_t>(static_cast<const char*>(found) - start);
      // The same limit as for a line whose end is not in the buffer yet, so that where the
      // reads happen to end never changes the verdict.
      if (lineLength > kMaxLineLength + 1) return FailTooLong();
      lineStart_ += lineLength + 1;
      if (lineLength == 0 || start[lineLength - 1] != '\r') {
        return Fail("line does not end with carriage return and line feed");
      }
      const std::string_view line{start, lineLength - 1};
      if (line.empty() && !afterEmptyLine_) {
        afterEmptyLine_ = true;
        ++lineNumber_;
        continue;
      }
      const LogEvent event = TakeLine(line, record);
      ++lineNumber_;
      return event;
    }
    if (length > kMaxLineLength + 1) return FailTooLong();
    if (atFileEnd_) return TakeLastLine({start, length}, record);
    if (!Refill()) return *final_;
  }
}

// Keeps the unfinished line at the front of the buffer and reads one block after it.
bool LogReader::Refill() {
  const std::size_t carried = dataEnd_ - lineStart_;
  std::memmove(buffer_.data(), buffer_.data() + lineStart_, carried);
  lineStart_ = 0;
  dataEnd_ = carried;
  const long got = source_->Read(buffer_.data() + carried, blockSize_);
  if (got < 0) {
    error_ = console::ShownName(path_) + ": cannot read: " + std::strerror(errno);
    final_ = LogEvent::kFault;
    return false;
  }
  dataEnd_ += static_cast<std::size_t>(got);
  atFileEnd_ = got == 0;
  return true;
}

LogEvent LogReader::TakeLine(std::string_view line, LogRecord& record) {
  if (afterEmptyLine_) {
    if (line != kTurnSeparator) return Fail("expected the turn separator after the empty line");
    afterEmptyLine_ = false;
    return LogEvent::kTurnEnd;
  }
  if (line == kTurnSeparator) return Fail("turn separator without the empty line before it");
  RecordFault fault;
  if (!ParseLogRecord(line, record, fault)) return FailRecord(fault);
  return LogEvent::kRecord;
}

// The text after the last line feed: the simulation may be writing it right now, so a line
// cut short is left out, while anything that cannot be the start of a log line is a fault.
LogEvent LogReader::TakeLastLine(std::string_view line, LogRecord& record) {
  final_ = LogEvent::kEnd;
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.empty()) return LogEvent::kEnd;
  if (afterEmptyLine_) {
    if (line == kTurnSeparator) return LogEvent::kTurnEnd;
    if (IsSeparatorStart(line)) return LogEvent::kEnd;
    return Fail("expected the turn separator after the empty line");
  }
  if (line == kTurnSeparator) return Fail("turn separator without the empty line before it");
  RecordFault fault;
  if (ParseLogRecord(line, record, fault) || fault.column > line.size()) return LogEvent::kEnd;
  return FailRecord(fault);
}

LogEvent LogReader::Fail(std::string_view what) {
  error_ = console::ShownName(path_) + ":" + std::to_string(lineNumber_) + ": " + std::string(what);
  final_ = LogEvent::kFault;
  return LogEvent::kFault;
}

LogEvent LogReader::FailTooLong() {
  return Fail("line longer than " + std::to_string(kMaxLineLength) + " characters");
}

LogEvent LogReader::FailRecord(const RecordFault& fault) {
  return Fail("not a log record: expected " + std::string(fault.expected) + " at column " +
              std::to_string(fault.column));
}
