#include "console/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace console {

FolderLock::FolderLock(Outcome outcome, int descriptor, int error)
    : outcome_(outcome), descriptor_(descriptor), error_(error) {}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : outcome_(other.outcome_),
      descriptor_(std::exchange(other.descriptor_, -1)),
      error_(other.error_) {}

FolderLock::~FolderLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

FolderLock FolderLock::Take(const std::string& folder) {
  // A folder opens for reading only; flock needs no more. Close-on-exec, so that no program
  // started from the run keeps the folder locked after the run is over.
  int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return FolderLock(Outcome::CannotBeLocked, -1, errno);
  int result;
  do {
    result = flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FolderLock(Outcome::Taken, descriptor, 0);
  int error = errno;
  close(descriptor);
  if (error == EWOULDBLOCK) return FolderLock(Outcome::HeldElsewhere, -1, 0);
  return FolderLock(Outcome::CannotBeLocked, -1, error);
}

FolderLock::Outcome LockCurrentFolder() {
  // Held until the process ends; the kernel releases it then.
  static std::optional<FolderLock> lock;
  lock.emplace(FolderLock::Take("."));
  return lock->outcome();
}

}  // namespace console
