/*
 * Tries the folder lock on real temporary folders, first between several opens within one process,
 * then across a fork. flock ties a lock to one open of the folder, so a second Take in the same
 * process is refused just as another process's would be. That lets the first cases do without a
 * child. The last test steers a child through two pipes, so that the lock is looked at only at
 * known moments.
 */
#include "console/folder_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace console {
namespace {

using Outcome = FolderLock::Outcome;

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so folder_ can be set from pattern
    // only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvolin-lock-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(FolderLockTest, TheFolderIsHeldUntilItsHolderLetsGo) {
  std::optional<FolderLock> first(FolderLock::Take(folder_));
  EXPECT_EQ(first->outcome(), Outcome::Taken);
  // The refused Take closes its own descriptor, which leaves the first lock standing because that
  // belongs to a separate open.
  EXPECT_EQ(FolderLock::Take(folder_).outcome(), Outcome::HeldElsewhere);
  first.reset();
  EXPECT_EQ(FolderLock::Take(folder_).outcome(), Outcome::Taken);
}

TEST_F(FolderLockTest, TheLockIsTheFolderWhateverItsName) {
  FolderLock held = FolderLock::Take(folder_);
  ASSERT_EQ(held.outcome(), Outcome::Taken);
  // The link lies beside folder_, not in it, so TearDown would not remove it; the test does so
  // itself below.
  std::filesystem::path other = folder_.string() + "-link";
  std::filesystem::create_directory_symlink(folder_, other);
  EXPECT_EQ(FolderLock::Take(other).outcome(), Outcome::HeldElsewhere);
  EXPECT_EQ(FolderLock::Take(folder_ / ".").outcome(), Outcome::HeldElsewhere);
  std::filesystem::remove(other);
  std::filesystem::create_directory(folder_ / "inner");
  EXPECT_EQ(FolderLock::Take(folder_ / "inner").outcome(), Outcome::Taken)
      << "another folder, even one inside, is free";
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "inner")) << "no lock file is made";
}

TEST_F(FolderLockTest, WhatIsNoFolderCannotBeLocked) {
  std::ofstream(folder_ / "zazn.txt") << "a file\n";
  struct Case {
    std::filesystem::path path;
    int error;
  };
  // ENOTDIR comes from O_DIRECTORY: without it a plain file would open and could be locked.
  const Case cases[] = {{folder_ / "missing", ENOENT}, {folder_ / "zazn.txt", ENOTDIR}};
  for (const Case& c : cases) {
    FolderLock lock = FolderLock::Take(c.path);
    EXPECT_EQ(lock.outcome(), Outcome::CannotBeLocked) << c.path;
    EXPECT_EQ(lock.error(), c.error) << c.path;
  }
}

// A child process takes the current folder's lock as a run does, tells the parent so through a
// pipe, and then ends as the case says while the parent watches the lock.
enum class ChildEnd { KilledWithSignalNine, ExitsWithoutLettingGo };

TEST_F(FolderLockTest, TheLockGoesAwayWithItsProcessHoweverItEnds) {
  for (ChildEnd end : {ChildEnd::KilledWithSignalNine, ChildEnd::ExitsWithoutLettingGo}) {
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(10);
      // LockCurrentFolder keeps its lock in a static, so it runs in the child alone; the parent's
      // copy stays empty for the next round's fork.
      char taken = LockCurrentFolder() == Outcome::Taken ? 'y' : 'n';
      if (write(ready[1], &taken, 1) != 1) _exit(11);
      char order;
      if (read(go[0], &order, 1) != 1) _exit(12);
      // Waiting here leaves the signal as the one way out; otherwise the child could reach _exit
      // before the kill.
      if (end == ChildEnd::KilledWithSignalNine) pause();
      _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');
    EXPECT_EQ(FolderLock::Take(folder_).outcome(), Outcome::HeldElsewhere);
    if (end == ChildEnd::KilledWithSignalNine) {
      ASSERT_EQ(write(go[1], "k", 1), 1);
      kill(child, SIGKILL);
    } else {
      ASSERT_EQ(write(go[1], "e", 1), 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(end == ChildEnd::KilledWithSignalNine ? WIFSIGNALED(status) : WIFEXITED(status),
              true);
    // Taken only after waitpid, when the child's descriptor is sure to be closed.
    EXPECT_EQ(FolderLock::Take(folder_).outcome(), Outcome::Taken) << "a stale lock was left";
    for (int descriptor : {ready[0], ready[1], go[0], go[1]}) close(descriptor);
  }
}

}  // namespace
}  // namespace console
