// Sequential text files: lines read up to CR, written with CR LF, writes buffered until the
// caller flushes or closes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "console/console_state.h"

namespace console {

namespace {

constexpr std::size_t kReadChunk = 16384;
constexpr std::size_t kLongestLine = 255;
constexpr int kCarriageReturn = 13;
constexpr int kLineFeed = 10;
constexpr int kEndOfTextMark = 26;
constexpr int kEndOfFile = -1;

uint16_t filesOpened = 0;

void StartFile(TextFile& file, std::string_view name, int descriptor, bool writing) {
  file.name = std::string(name);
  file.descriptor = descriptor;
  file.buffer.clear();
  file.readPosition = 0;
  file.endOfText = false;
  file.writing = writing;
  file.number = ++filesOpened;
}

[[noreturn]] void StopOnFile(const TextFile& file, Operation operation, int osError) {
  bool reading = operation == Operation::ReadFile;
  StopWithReport(ErrorNumberForOsError(osError, reading), operation, file.number, file.name,
                 osError);
}

bool Refill(TextFile& file) {
  file.buffer.resize(kReadChunk);
  ssize_t got;
  do {
    got = ::read(file.descriptor, file.buffer.data(), kReadChunk);
  } while (got < 0 && errno == EINTR);
  if (got < 0) StopOnFile(file, Operation::ReadFile, errno);
  file.buffer.resize(static_cast<std::size_t>(got));
  file.readPosition = 0;
  return got > 0;
}

int PeekByte(TextFile& file) {
  if (file.readPosition == file.buffer.size() && !Refill(file)) return kEndOfFile;
  return static_cast<uint8_t>(file.buffer[file.readPosition]);
}

int NextByte(TextFile& file) {
  int byte = PeekByte(file);
  if (byte != kEndOfFile) ++file.readPosition;
  return byte;
}

}  // namespace

int ErrorNumberForOsError(int osError, bool reading) {
  switch (osError) {
    case ENOENT:
      return kNoSuchFile;
    case ENOTDIR:
      return kNoSuchDirectory;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kAccessDenied;
    default:
      return reading ? kReadError : kWriteError;
  }
}

bool OpenForReading(TextFile& file, std::string_view name) {
  std::string path(name);
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    return false;
  }
  StartFile(file, name, descriptor, false);
  return true;
}

void CreateForWriting(TextFile& file, std::string_view name) {
  std::string path(name);
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  StartFile(file, name, descriptor, true);
  if (descriptor >= 0) return;
  int osError = errno;
  // With O_CREAT a missing file is made, so ENOENT means a folder on the path is missing.
  int errorNumber = osError == ENOENT ? kNoSuchDirectory : ErrorNumberForOsError(osError, false);
  StopWithReport(errorNumber, Operation::CreateFile, file.number, file.name, osError);
}

std::string ReadLine(TextFile& file) {
  std::string line;
  while (!file.endOfText) {
    int byte = NextByte(file);
    if (byte == kEndOfFile || byte == kEndOfTextMark) {
      file.endOfText = true;
    } else if (byte == kCarriageReturn) {
      if (PeekByte(file) == kLineFeed) ++file.readPosition;
      break;
    } else if (line.size() < kLongestLine) {
      line.push_back(static_cast<char>(byte));
    }
  }
  return line;
}

void WriteText(TextFile& file, std::string_view text) {
  file.buffer.append(text);
}

void WriteChar(TextFile& file, char character) {
  file.buffer.push_back(character);
}

void WriteNumber(TextFile& file, unsigned value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  file.buffer.append(digits, result.ptr);
}

void EndLine(TextFile& file) {
  file.buffer.append("\r\n");
}

void FlushFile(TextFile& file) {
  if (!file.writing || file.buffer.empty()) return;
  if (!WriteAll(file.descriptor, file.buffer)) StopOnFile(file, Operation::WriteFile, errno);
  file.buffer.clear();
}

void CloseFile(TextFile& file) {
  FlushFile(file);
  // EINTR from close still releases the descriptor on this system; retrying could close
  // another file's.
  if (::close(file.descriptor) != 0 && errno != EINTR) {
    StopOnFile(file, Operation::CloseFile, errno);
  }
  file.descriptor = -1;
  file.buffer.clear();
  file.readPosition = 0;
  file.endOfText = true;
  file.writing = false;
}

}  // namespace console
