/*
 * Decides whether a chart may go to a path, and puts it there through a temporary file renamed
 * into place. Both steps return an empty string on success and a message otherwise. WriteChartFile
 * does not repeat the checks of RefuseChartTarget, so a caller has to run those first. Failed
 * system calls are reported through errno, from which the message is built.
 */
#include "stats/chart_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "console/shown_name.h"
#include "stats/log_reader.h"

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Follows links, unlike the lstat of the target, so a log named through a link still matches the
// file it leads to.
bool StatOfLog(const std::string& log, struct stat& status) {
  if (log == LogReader::kStandardInput) return fstat(STDIN_FILENO, &status) == 0;
  return stat(log.c_str(), &status) == 0;
}

// The mode of the file being replaced, or what a new file gets under the process's umask.
mode_t ModeFor(const std::string& target) {
  struct stat status {};
  if (lstat(target.c_str(), &status) == 0) return status.st_mode & 0777;
  // umask returns the old mask only while setting a new one, so the old one is put straight back.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view text) {
  // One write may take only part of the text; each round drops what was taken.
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string Failure(const std::string& target) {
  return console::ShownName(target) + ": cannot write the chart: " + std::strerror(errno);
}

}  // namespace

std::string RefuseChartTarget(const std::string& target, const std::vector<std::string>& logs) {
  struct stat status {};
  if (lstat(target.c_str(), &status) != 0) return {};
  if (!S_ISREG(status.st_mode)) {
    return console::ShownName(target) + ": is " + KindOf(status.st_mode) +
           "; the chart is written only to a new or a regular file";
  }
  for (const std::string& log : logs) {
    struct stat logStatus {};
    if (StatOfLog(log, logStatus) && SameFile(status, logStatus)) {
      return console::ShownName(target) + ": is the log " + console::ShownName(log) +
             ", which the chart would replace";
    }
  }
  return {};
}

std::string WriteChartFile(const std::string& target, std::string_view text) {
  const std::filesystem::path path(target);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The temporary name adds 8 characters to the target's; cut so that it is no longer than the
  // longest name the target itself may have.
  std::string stem = path.filename().string();
  // With a NAME_MAX of 255, a 255-character name is cut to 247, and the added 8 bring it back to
  // 255.
  stem.resize(std::min<std::size_t>(stem.size(), NAME_MAX - std::string_view("..XXXXXX").size()));
  std::string temporary = (folder / ("." + stem + ".XXXXXX")).string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Failure(target);
  // Synced before the rename, so the target's name never passes to text not yet flushed.
  const bool written = fchmod(fd, ModeFor(target)) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
  // Kept because close may overwrite errno.
  const int writeErrno = errno;
  if (close(fd) == 0 && written && rename(temporary.c_str(), target.c_str()) == 0) return {};
  if (!written) errno = writeErrno;
  // Built before unlink, which may change errno too.
  const std::string failure = Failure(target);
  unlink(temporary.c_str());
  return failure;
}
