// Sequential text files: read in chunks, written in lines ending CR LF, writes buffered until
// the caller flushes or closes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include "console/console_state.h"
#include "console/run_time_error.h"
#include "console/signals.h"

namespace console {

namespace {

constexpr std::size_t kReadChunk = 16384;

void StartFile(TextFile& file, std::string_view name, int descriptor, bool writing,
               FileNumbers& numbers) {
  file.name = std::string(name);
  file.descriptor = descriptor;
  file.buffer.clear();
  file.writing = writing;
  file.temporaryName.clear();
  file.ownLength = -1;
  file.reservedEnd = 0;
  file.number = ++numbers.opened;
}

bool IsRegularFile(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

void RemoveTemporary(TextFile& file) {
  if (!file.temporaryName.empty()) ::unlink(file.temporaryName.c_str());
  file.temporaryName.clear();
}

[[noreturn]] void StopOnFile(TextFile& file, Operation operation, int osError) {
  bool reading = operation == Operation::ReadFile;
  RemoveTemporary(file);
  StopWithReport(ErrorNumberForOsError(osError, reading), operation, file.number, file.name,
                 osError);
}

[[noreturn]] void StopOnCreate(TextFile& file, int osError) {
  // With O_CREAT a missing file is made, so ENOENT means a folder on the path is missing.
  int errorNumber = osError == ENOENT ? kNoSuchDirectory : ErrorNumberForOsError(osError, false);
  StopWithReport(errorNumber, Operation::CreateFile, file.number, file.name, osError);
}

// Whether anything, even a symbolic link that leads nowhere, stands under the name.
bool NameTaken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool ClearNonBlocking(int descriptor) {
  int flags = ::fcntl(descriptor, F_GETFL);
  return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// False where the file cannot be cut, as a device or a pipe cannot.
bool CutBack(int descriptor, off_t length) {
  return ::ftruncate(descriptor, length) == 0;
}

// A file of the run's own that has grown past its first large piece, a long turn log, has its
// disk space reserved a large step ahead of its writes: the system then finds a step's blocks at
// once, where it would set each page's aside as the page is written, which cuts its cost of the
// log's writes by about a fifth. Where the file system cannot reserve, nothing more is asked.
constexpr off_t kReservedFrom = 256 * 1024;
constexpr off_t kReserveStep = 1024 * 1024;
constexpr off_t kNoMoreReserving = std::numeric_limits<off_t>::max();

void ReserveAhead(TextFile& file, std::size_t length) {
  off_t end = file.ownLength + static_cast<off_t>(length);
  if (file.ownLength < 0 || end <= file.reservedEnd || end <= kReservedFrom) return;
  off_t step = std::max(kReserveStep, static_cast<off_t>(length));
  bool reserved = ::fallocate(file.descriptor, FALLOC_FL_KEEP_SIZE, file.ownLength, step) == 0;
  file.reservedEnd = reserved ? file.ownLength + step : kNoMoreReserving;
}

// What was reserved past the end is given back, so that the file takes no more room on the disk
// than it holds.
void GiveBackReserve(const TextFile& file) {
  if (file.ownLength >= 0 && file.reservedEnd > file.ownLength &&
      file.reservedEnd != kNoMoreReserving) {
    static_cast<void>(CutBack(file.descriptor, file.ownLength));
  }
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

// Only a regular file is read: a folder, a pipe or a device such as /dev/zero would block the open
// or never end. Opening without blocking keeps a pipe with no writer from holding the program up
// before that test.
bool OpenForReading(TextFile& file, std::string_view name, FileNumbers& numbers) {
  std::string path(name);
  int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0 && errno == ENOENT && !NameTaken(path)) return false;
  uint16_t number = static_cast<uint16_t>(numbers.opened + 1);
  if (descriptor < 0) {
    StopWithReport(ErrorNumberForOsError(errno, true), Operation::ReadFile, number, name, errno);
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    StopWithReport(kAccessDenied, Operation::ReadFile, number, name, 0, "not a regular file");
  }
  StartFile(file, name, descriptor, false, numbers);
  return true;
}

// A pipe of that name with no reader fails at once instead of blocking the program; with a
// reader (someone watching the log live) it is written with blocking writes, as a file is.
void CreateForWriting(TextFile& file, std::string_view name, FileNumbers& numbers) {
  std::string path(name);
  int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  StartFile(file, name, descriptor, true, numbers);
  if (descriptor < 0 || !ClearNonBlocking(descriptor)) StopOnCreate(file, errno);
  if (IsRegularFile(descriptor)) file.ownLength = 0;
}

void OpenForAppending(TextFile& file, std::string_view name, FileNumbers& numbers) {
  std::string path(name);
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  StartFile(file, name, descriptor, true, numbers);
  if (descriptor < 0) StopOnCreate(file, errno);
}

// The temporary name is the target's with the process number and a count after it; O_EXCL makes
// sure no file of anybody else's is taken over.
void CreateReplacement(TextFile& file, std::string_view name, FileNumbers& numbers) {
  StartFile(file, name, -1, true, numbers);
  for (int attempt = 0; file.descriptor < 0; ++attempt) {
    std::string temporary = std::string(name) + "." + std::to_string(::getpid()) + "-" +
                            std::to_string(attempt) + ".tmp";
    file.descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.descriptor >= 0) {
      file.temporaryName = temporary;
      file.ownLength = 0;
    } else if (errno != EEXIST || attempt == 100) {
      StopOnCreate(file, errno);
    }
  }
}

std::string_view ReadChunk(TextFile& file) {
  if (!file.readRoom) file.readRoom = std::make_unique_for_overwrite<char[]>(kReadChunk);
  ssize_t got;
  do {
    got = ::read(file.descriptor, file.readRoom.get(), kReadChunk);
  } while (got < 0 && errno == EINTR);
  if (got < 0) StopOnFile(file, Operation::ReadFile, errno);
  return {file.readRoom.get(), static_cast<std::size_t>(got)};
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
// ends the process during the write takes it back the same way. A file of the run's own keeps
// its length itself, so that a turn of the log costs one system call, its write.
void FlushText(TextFile& file, std::string_view text) {
  if (!file.writing || text.empty()) return;
  off_t flushedLength =
      file.ownLength >= 0 ? file.ownLength : ::lseek(file.descriptor, 0, SEEK_CUR);
  ReserveAhead(file, text.size());
  if (flushedLength >= 0) signals::BeginFlush(file.descriptor, flushedLength);
  bool written = WriteAll(file.descriptor, text);
  int osError = errno;
  if (!written && flushedLength >= 0) static_cast<void>(CutBack(file.descriptor, flushedLength));
  signals::EndFlush();
  if (!written) StopOnFile(file, Operation::WriteFile, osError);
  if (file.ownLength >= 0) file.ownLength += static_cast<off_t>(text.size());
}

void FlushFile(TextFile& file) {
  FlushText(file, file.buffer);
  file.buffer.clear();
}

TextFile::~TextFile() {
  if (descriptor >= 0) ::close(descriptor);
  if (!temporaryName.empty()) ::unlink(temporaryName.c_str());
}

// A replacement takes its name only once all of it is written, so a run stopped at any point
// leaves the name whole or as it was.
void CloseFile(TextFile& file) {
  FlushFile(file);
  GiveBackReserve(file);
  // EINTR from close still releases the descriptor on this system; retrying could close
  // another file's.
  if (::close(file.descriptor) != 0 && errno != EINTR) {
    StopOnFile(file, Operation::CloseFile, errno);
  }
  file.descriptor = -1;
  if (!file.temporaryName.empty()) {
    if (::rename(file.temporaryName.c_str(), file.name.c_str()) != 0) {
      StopOnFile(file, Operation::CloseFile, errno);
    }
    file.temporaryName.clear();
  }
  file.buffer.clear();
  file.writing = false;
}

}  // namespace console
