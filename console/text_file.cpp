// Sequential text files: lines read up to CR, written with CR LF, writes buffered until the
// caller flushes or closes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "console/console_state.h"
#include "console/signals.h"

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
  file.removeIfUnfinished = false;
  file.number = ++filesOpened;
}

[[noreturn]] void StopOnFile(const TextFile& file, Operation operation, int osError) {
  bool reading = operation == Operation::ReadFile;
  if (file.removeIfUnfinished) ::unlink(file.name.c_str());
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

bool ClearNonBlocking(int descriptor) {
  int flags = ::fcntl(descriptor, F_GETFL);
  return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// False where the file cannot be cut, as a device or a pipe cannot.
bool CutBack(int descriptor, off_t length) {
  return ::ftruncate(descriptor, length) == 0;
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

// Only a regular file is read: a folder, a pipe or a device such as /dev/zero, which would block
// the open or never end a line, cannot be opened for reading. Opening without blocking keeps a
// pipe with no writer from holding the program up before that test.
bool OpenForReading(TextFile& file, std::string_view name) {
  std::string path(name);
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return false;
  }
  StartFile(file, name, descriptor, false);
  return true;
}

// A pipe of that name with no reader fails at once instead of blocking the program; with a
// reader (someone watching the log live) it is written with blocking writes, as a file is.
void CreateForWriting(TextFile& file, std::string_view name) {
  std::string path(name);
  int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  StartFile(file, name, descriptor, true);
  if (descriptor >= 0 && ClearNonBlocking(descriptor)) return;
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

// A write that fails half-way (the disk full) is taken back where the file allows it, so that
// the file ends where the last whole flush ended: the turn log on a whole turn. A signal that
// ends the process during the write takes it back the same way.
void FlushFile(TextFile& file) {
  if (!file.writing || file.buffer.empty()) return;
  off_t flushedLength = ::lseek(file.descriptor, 0, SEEK_CUR);
  if (flushedLength >= 0) signals::BeginFlush(file.descriptor, flushedLength);
  bool written = WriteAll(file.descriptor, file.buffer);
  int osError = errno;
  if (!written && flushedLength >= 0) static_cast<void>(CutBack(file.descriptor, flushedLength));
  signals::EndFlush();
  if (!written) StopOnFile(file, Operation::WriteFile, osError);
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
