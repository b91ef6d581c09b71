/*
 * Tests the text files against the real file system: what reaches the disk and when, how files are
 * numbered, and how failures end the run. The fixture gives its tests a folder of their own, and
 * its helpers write and read files through standard streams, apart from the code under test. A
 * fatal stop ends the process, so such cases run in the child that EXPECT_EXIT starts. The parent
 * goes on afterwards, and in several tests checks what the child left on the disk.
 */
#include "console/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/run_time_error.h"
#include "console/screen.h"
#include "console/testing.h"

namespace console {
namespace {

// Each test gets a new fixture object, and with it a new folder and a file count that starts at 0.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Reset();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real folder name afterwards.
    std::string pattern = ::testing::TempDir() + "textfileXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    testing::Reset();
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  // The stream is a temporary that closes at the end of its statement, so the bytes are in the
  // file before the path is returned.
  std::string Make(const std::string& name, const std::string& contents) const {
    std::ofstream(PathOf(name), std::ios::binary) << contents;
    return PathOf(name);
  }

  // Binary mode keeps CR LF as it is. A file that cannot be opened gives an empty string, just as
  // an empty file does.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_;
  FileNumbers numbers;
};

// Everything that ReadChunk gives, up to the end of the file.
std::string ReadAll(TextFile& file) {
  std::string bytes;
  // An empty chunk is the end mark. Each view is copied into `bytes` before the next ReadChunk,
  // which may reuse the room it points to.
  for (std::string_view chunk; !(chunk = ReadChunk(file)).empty();) bytes += chunk;
  return bytes;
}

TEST_F(TextFileTest, ChunksReadBackEveryByteOfTheFile) {
  std::string bytes(40000, '\0');
  // 7 and 256 share no factor, so every 256 bytes hold each byte value once, zero, CR and LF among
  // them; a reader that changed or stopped at one of them would fail.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  std::string path = Make("in.txt", bytes);
  TextFile file;
  FileNumbers numbers;
  ASSERT_TRUE(OpenForReading(file, path, numbers));
  EXPECT_EQ(ReadAll(file), bytes);
  EXPECT_EQ(ReadChunk(file), "") << "the end stays the end";
  CloseFile(file);
}

TEST_F(TextFileTest, OnlyANameWithNothingUnderItIsMissing) {
  TextFile file;
  FileNumbers numbers;
  EXPECT_FALSE(OpenForReading(file, PathOf("missing.txt"), numbers));
  EXPECT_EQ(numbers.opened, 0) << "a missing file takes no number";
}

// A name that exists is never taken for missing, so that the caller never writes over it.
TEST_F(TextFileTest, ANameThatExistsButCannotBeReadStopsTheRun) {
  ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("nowhere", PathOf("dangling").c_str()), 0);
  // A link that points to itself: following it fails with ELOOP, not with a missing file.
  ASSERT_EQ(::symlink("loop", PathOf("loop").c_str()), 0);
  Make("write-only", "zzz");
  ASSERT_EQ(::chmod(PathOf("write-only").c_str(), 0200), 0);
  struct Case {
    std::string path;
    int errorNumber;
    const char* pattern;
  };
  // The dangling link exists as a name although its target does not, so a stop with error 2 is
  // expected here, not the false that a missing name gives. The looping link has no number of its
  // own and falls to the general read error, 100.
  const Case cases[] = {
      {folder_, kAccessDenied, "Runtime error 005 at 0002:0001\\.\n.*not a regular file"},
      {"/dev/zero", kAccessDenied, "Runtime error 005 at 0002:0001\\."},
      {PathOf("pipe"), kAccessDenied, "Runtime error 005 at 0002:0001\\."},
      {PathOf("dangling"), kNoSuchFile, "Runtime error 002 at 0002:0001\\."},
      {PathOf("loop"), kReadError, "Runtime error 100 at 0002:0001\\..*symbolic links"},
  };
  for (const Case& c : cases) {
    TextFile file;
    FileNumbers numbers;
    EXPECT_EXIT(OpenForReading(file, c.path, numbers), ::testing::ExitedWithCode(c.errorNumber),
                c.pattern)
        << c.path;
  }
  if (::geteuid() != 0) {  // root reads whatever the mode says
    TextFile file;
    FileNumbers numbers;
    EXPECT_EXIT(OpenForReading(file, PathOf("write-only"), numbers),
                ::testing::ExitedWithCode(kAccessDenied), "Runtime error 005 at 0002:0001");
  }
}

// Writing is limited to `limit` bytes per file in the child that runs `body`, as a full disk
// limits it, without the signal that the limit raises by default.
template <typename Body>
void WithFileSizeLimit(rlim_t limit, Body body) {
  // Both the soft and the hard limit are lowered, and they hold for the rest of the process, so
  // this is for a child only.
  struct rlimit fileSize {
    limit, limit
  };
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  // With the signal ignored, a write past the limit comes back short or fails with an error, which
  // the code under test can then handle.
  std::signal(SIGXFSZ, SIG_IGN);
  body();
}

// The two flushes put 60 + 20 = 80 bytes in the file. Of the last 80 only 20 fit under the limit
// of 100, and those must go again, leaving 80 bytes and no half-written flush.
TEST_F(TextFileTest, AWriteCutShortIsTakenBackToTheLastWholeFlush) {
  const std::string path = PathOf("zazn.txt");
  EXPECT_EXIT(WithFileSizeLimit(100,
                                [&] {
                                  TextFile file;
                                  CreateForWriting(file, path, numbers);
                                  WriteText(file, std::string(60, 'a'));
                                  FlushFile(file);
                                  WriteText(file, std::string(20, 'c'));
                                  FlushFile(file);
                                  WriteText(file, std::string(80, 'b'));
                                  FlushFile(file);
                                }),
              ::testing::ExitedWithCode(kWriteError), "Runtime error 101 at 0003:");
  // Read by the parent after the child has ended, so this is what really reached the file.
  EXPECT_EQ(Contents(path), std::string(60, 'a') + std::string(20, 'c'));
}

// Room the file takes on the disk past the blocks that its bytes fill.
long long RoomPastTheEnd(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  // The size rounded up to whole blocks: with blocks of 4096, 5000 bytes fill (5000 + 4095) / 4096
  // = 2 blocks, or 8192 bytes.
  long long filled =
      (status.st_size + status.st_blksize - 1) / status.st_blksize * status.st_blksize;
  // st_blocks counts units of 512 bytes, whatever st_blksize says.
  return static_cast<long long>(status.st_blocks) * 512 - filled;
}

// Whether the folder's file system reserves room ahead of a file's end.
bool ReservesAhead(const std::string& folder) {
  std::string probe = folder + "/probe";
  int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0666);
  // Keeping the size reserves 1 MiB without lengthening the file. File systems that cannot do this
  // make the call fail, and the caller then skips its check.
  bool reserves = ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
  ::close(descriptor);
  ::unlink(probe.c_str());
  return reserves;
}

TEST_F(TextFileTest, ALongFileHasRoomReservedAheadAndNoneLeftPastItsEndAtTheClose) {
  const std::string path = PathOf("zazn.txt");
  std::string written;
  TextFile file;
  CreateForWriting(file, path, numbers);
  // Four pieces, 'a' to 'd', of 102400 bytes each make 409600 in all. The letters differ so that a
  // piece lost or out of place shows in the comparison.
  for (char piece = 'a'; piece < 'e'; ++piece) {
    std::string turn(100 * 1024, piece);
    FlushText(file, turn);
    written += turn;
  }
  // A small file is never reserved for; this one is past its first large piece.
  if (ReservesAhead(folder_)) {
    // Must be looked at before the close, which gives the reserved room back.
    EXPECT_GT(RoomPastTheEnd(path), 512 * 1024);
  }
  CloseFile(file);
  EXPECT_EQ(Contents(path), written);
  // With blocks of 4096, 409600 bytes fill exactly 100 of them, so what is left over can only be
  // reserved room.
  EXPECT_EQ(RoomPastTheEnd(path), 0);
}

// Two pieces make 600 KiB. The third would reach 900 KiB, past the limit of 700, so its first 100
// KiB must be taken back along with the reserved room, even though the run ends by the fatal stop
// and not by CloseFile.
TEST_F(TextFileTest, AWriteCutShortGivesBackTheRoomReservedAhead) {
  const std::string path = PathOf("zazn.txt");
  EXPECT_EXIT(WithFileSizeLimit(700 * 1024,
                                [&] {
                                  TextFile file;
                                  CreateForWriting(file, path, numbers);
                                  FlushText(file, std::string(300 * 1024, 'a'));
                                  FlushText(file, std::string(300 * 1024, 'b'));
                                  FlushText(file, std::string(300 * 1024, 'c'));
                                }),
              ::testing::ExitedWithCode(kWriteError), "Runtime error 101 at 0003:");
  EXPECT_EQ(Contents(path), std::string(300 * 1024, 'a') + std::string(300 * 1024, 'b'));
  EXPECT_EQ(RoomPastTheEnd(path), 0);
}

TEST_F(TextFileTest, AReplacementCutShortLeavesTheOldFileAndNoTemporaryOne) {
  const std::string path = Make("mapa.txt", "the old map");
  // The limit of 1000 bytes strikes the temporary file, which cannot take all 3969 characters.
  EXPECT_EXIT(WithFileSizeLimit(1000,
                                [&] {
                                  TextFile file;
                                  FileNumbers numbers;
                                  CreateReplacement(file, path, numbers);
                                  WriteText(file, std::string(3969, 'z'));
                                  CloseFile(file);
                                }),
              ::testing::ExitedWithCode(kWriteError), "Runtime error 101 at 0003:0001");
  EXPECT_EQ(Contents(path), "the old map");
  // Counts the folder's entries: the old map alone, so the temporary file made beside it is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(TextFileTest, AReplacementTakesTheNameOnlyAtTheClose) {
  const std::string path = PathOf("mapa.txt");
  TextFile file;
  FileNumbers numbers;
  CreateReplacement(file, path, numbers);
  WriteText(file, "zzz");
  EndLine(file);
  FlushFile(file);
  // The flush has already put the text on the disk, but in the temporary file; the name appears
  // only with the rename.
  EXPECT_FALSE(std::filesystem::exists(path));
  CloseFile(file);
  EXPECT_EQ(Contents(path), "zzz\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

std::size_t OpenDescriptors() {
  // Listing the folder opens a descriptor of its own, which is counted too. It is there in every
  // count, so differences between counts are still right.
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST_F(TextFileTest, FilesDroppedUnclosedGiveBackTheirDescriptorsAndLeaveNamesAsTheyWere) {
  const std::string map = Make("mapa.txt", "the old map");
  const std::size_t before = OpenDescriptors();
  // The files go out of scope at the end of each round without CloseFile, so the destructor has to
  // clean up; a leak would grow with the rounds.
  for (int round = 0; round < 3; ++round) {
    FileNumbers numbers;
    TextFile reading;
    TextFile log;
    TextFile replacement;
    ASSERT_TRUE(OpenForReading(reading, map, numbers));
    CreateForWriting(log, PathOf("zazn.txt"), numbers);
    CreateReplacement(replacement, map, numbers);
    WriteText(replacement, "a new map never closed");
    // Flushed so that the unfinished replacement has text on the disk when it is dropped.
    FlushFile(replacement);
    EXPECT_EQ(OpenDescriptors(), before + 3);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(Contents(map), "the old map");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            2)
      << "the map and the log, no temporary file";
}

// A plain open of a pipe for writing waits until someone reads from it, so code that opened it
// that way would hang here instead of failing.
TEST_F(TextFileTest, APipeWithoutAReaderStopsTheRunInsteadOfBlockingIt) {
  const std::string path = PathOf("zazn.txt");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  TextFile file;
  EXPECT_EXIT(CreateForWriting(file, path, numbers), ::testing::ExitedWithCode(kWriteError),
              "Runtime error 101 at 0001:");
}

TEST_F(TextFileTest, WritesReachTheFileOnlyWhenFlushedOrClosed) {
  std::string path = Make("out.txt", "old contents that must go");
  TextFile file;
  CreateForWriting(file, path, numbers);
  // Emptied when it is opened, before anything is written or flushed.
  EXPECT_EQ(Contents(path), "") << "an existing file is emptied";
  WriteText(file, "turn ");
  WriteNumber(file, 0);
  WriteChar(file, ' ');
  // The largest 32-bit value; together with the 0 above it covers both ends of the range.
  WriteNumber(file, 4294967295u);
  EndLine(file);
  // The end of a line does not flush; the text is still in the buffer.
  EXPECT_EQ(Contents(path), "");
  FlushFile(file);
  EXPECT_EQ(Contents(path), "turn 0 4294967295\r\n");
  WriteText(file, "end");
  EndLine(file);
  CloseFile(file);
  // The close flushes what was left, after the text already written and not over it.
  EXPECT_EQ(Contents(path), "turn 0 4294967295\r\nend\r\n");
  EXPECT_EQ(file.descriptor, -1);
}

TEST_F(TextFileTest, WrittenLinesReadBackUnchanged) {
  std::string path = PathOf("round.txt");
  TextFile out;
  CreateForWriting(out, path, numbers);
  // Includes an empty line and one of 255 characters. Reading works on bytes, not lines, so the CR
  // LF after each must come back too.
  const std::string lines[] = {"zzzz", "", "..jm..x", std::string(255, 'z')};
  for (const std::string& line : lines) {
    WriteText(out, line);
    EndLine(out);
  }
  CloseFile(out);
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  TextFile in;
  ASSERT_TRUE(OpenForReading(in, path, numbers));
  EXPECT_EQ(ReadAll(in), expected);
  CloseFile(in);
}

TEST_F(TextFileTest, FilesAreNumberedInOpeningOrderByTheirOwnCount) {
  FileNumbers numbers;
  FileNumbers otherRun;
  TextFile first;
  TextFile second;
  TextFile third;
  CreateForWriting(first, PathOf("a.txt"), numbers);
  // The same name opened again while the first is still open takes a new number: numbers go with
  // openings, not names.
  ASSERT_TRUE(OpenForReading(second, PathOf("a.txt"), numbers));
  CreateForWriting(third, PathOf("b.txt"), otherRun);
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(third.number, 1);
  CloseFile(first);
  CloseFile(second);
  CloseFile(third);
}

TEST(TextFileDeathTest, AFailedWriteStopsWithErrorOneHundredOne) {
  testing::Reset();
  TextFile file;
  FileNumbers numbers;
  // /dev/full can be opened for writing, but each write to it fails as on a full disk.
  CreateForWriting(file, "/dev/full", numbers);
  WriteText(file, "zazn");
  EndLine(file);
  // The two writes above only fill the buffer, so the failure comes here. The parent's own copy
  // keeps its text, and the destructor drops it unflushed; a flush there would stop the test
  // program.
  EXPECT_EXIT(FlushFile(file), ::testing::ExitedWithCode(kWriteError),
              "^Runtime error 101 at 0003:[0-9A-F]{4}\\.\n/dev/full: No space left on device\n$");
}

TEST(TextFileDeathTest, AFailedCloseFlushStopsToo) {
  testing::Reset();
  TextFile file;
  FileNumbers numbers;
  CreateForWriting(file, "/dev/full", numbers);
  WriteChar(file, 'x');
  // Nothing was flushed before, so the close is the first to write and must report the failure
  // itself.
  EXPECT_EXIT(CloseFile(file), ::testing::ExitedWithCode(kWriteError),
              "Runtime error 101 at 0003:");
}

TEST(TextFileDeathTest, FailedCreatesStopWithTheirErrorNumbers) {
  testing::Reset();
  std::string pattern = ::testing::TempDir() + "createXXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern;
  std::ofstream(folder + "/plain") << "x";
  struct Case {
    std::string path;
    int errorNumber;
    const char* pattern;
  };
  // For the missing folder the system reports ENOENT, which ErrorNumberForOsError turns into 2,
  // yet creating must give 3, since it is the folder that is missing. The second path goes through
  // a plain file, the third is a folder itself, and /sys takes no new files, even from root.
  const Case cases[] = {
      {folder + "/missing/zazn.txt", kNoSuchDirectory, "Runtime error 003 at 0001:"},
      {folder + "/plain/zazn.txt", kNoSuchDirectory, "Runtime error 003 at 0001:"},
      {folder, kAccessDenied, "Runtime error 005 at 0001:.*Is a directory"},
      {"/sys/zazn.txt", kAccessDenied, "Runtime error 005 at 0001:"},
  };
  for (const Case& c : cases) {
    TextFile file;
    FileNumbers numbers;
    EXPECT_EXIT(CreateForWriting(file, c.path, numbers), ::testing::ExitedWithCode(c.errorNumber),
                c.pattern)
        << c.path;
  }
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST_F(TextFileTest, AFailedReadStopsWithErrorOneHundred) {
  const std::string path = Make("mapa.txt", "zzz\r\n");
  TextFile file;
  FileNumbers numbers;
  ASSERT_TRUE(OpenForReading(file, path, numbers));
  ::close(file.descriptor);
  // A descriptor open only for writing makes the next read fail with EBADF. The file keeps its
  // name, so the report still speaks of mapa.txt.
  file.descriptor = ::open("/dev/null", O_WRONLY);
  EXPECT_EXIT(ReadChunk(file), ::testing::ExitedWithCode(kReadError),
              "Runtime error 100 at 0002:[0-9A-F]{4}\\.\n.*mapa.txt: Bad file descriptor");
}

TEST(ErrorNumbers, OsErrorsMapToTheLayersNumbers) {
  struct Case {
    int osError;
    int reading;
    int writing;
  };
  // The last three errors have no number of their own, so they fall to the general one, which
  // depends on whether the file was being read or written.
  const Case cases[] = {
      {ENOENT, kNoSuchFile, kNoSuchFile},
      {ENOTDIR, kNoSuchDirectory, kNoSuchDirectory},
      {EMFILE, kTooManyOpenFiles, kTooManyOpenFiles},
      {ENFILE, kTooManyOpenFiles, kTooManyOpenFiles},
      {EACCES, kAccessDenied, kAccessDenied},
      {EPERM, kAccessDenied, kAccessDenied},
      {EROFS, kAccessDenied, kAccessDenied},
      {EISDIR, kAccessDenied, kAccessDenied},
      {ENOSPC, kReadError, kWriteError},
      {EIO, kReadError, kWriteError},
      {EBADF, kReadError, kWriteError},
  };
  for (Case c : cases) {
    // The second argument says whether the failure came while reading.
    EXPECT_EQ(ErrorNumberForOsError(c.osError, true), c.reading) << c.osError;
    EXPECT_EQ(ErrorNumberForOsError(c.osError, false), c.writing) << c.osError;
  }
}

}  // namespace
}  // namespace console
