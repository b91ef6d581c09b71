// One run per folder. The lock is the folder itself, taken with flock(2): no lock file is made,
// and the kernel lets go of it when the process ends in any way, kill -9 and crashes included,
// so a lock is never left behind.
#pragma once

#include <string>

namespace console {

class FolderLock {
 public:
  enum class Outcome {
    Taken,           // this object holds the folder until it is destroyed
    HeldElsewhere,   // another open of the folder holds it: another run is going on there
    CannotBeLocked,  // the folder cannot be opened, or its file system has no such locks
  };

  // Tries once and never waits.
  static FolderLock Take(const std::string& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&&) = delete;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  Outcome outcome() const { return outcome_; }
  // The errno of the failure when CannotBeLocked, else 0.
  int error() const { return error_; }

 private:
  FolderLock(Outcome outcome, int descriptor, int error);

  Outcome outcome_;
  int descriptor_;
  int error_;
};

// Takes the lock of the current folder for the rest of the process, before the run changes any
// file there. Called once.
FolderLock::Outcome LockCurrentFolder();

}  // namespace console
