#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"

namespace console {
namespace {

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::Reset();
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

  std::string Make(const std::string& name, const std::string& contents) const {
    std::ofstream(PathOf(name), std::ios::binary) << contents;
    return PathOf(name);
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_;
};

TEST_F(TextFileTest, ReadLineFollowsTheLineRules) {
  const std::string x300(300, 'x');
  const std::string longFirstLine(16383, 'y');
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd", ""}},
      {"CR only", "ab\rcd\r", {"ab", "cd", ""}},
      {"lone LF is a character", "a\nb\r\nc", {"a\nb", "c", ""}},
      {"LF CR", "a\n\rb", {"a\n", "b", ""}},
      {"empty lines", "\r\n\r\nz\r\n", {"", "", "z", ""}},
      {"last line without CR", "ab\r\ncd", {"ab", "cd", ""}},
      {"300 characters", x300 + "\r\nnext\r\n", {x300.substr(0, 255), "next", ""}},
      {"byte 26 ends the text",
       "ab\r\ncd\x1a"
       "ef\r\ngh\r\n",
       {"ab", "cd", "", ""}},
      {"byte 26 first",
       "\x1a"
       "ab\r\n",
       {"", ""}},
      {"empty file", "", {"", ""}},
      {"CR LF across the read buffer",
       longFirstLine + "\r\nz\r\n",
       {longFirstLine.substr(0, 255), "z", ""}},
  };
  for (const Case& c : cases) {
    std::string path = Make("in.txt", c.contents);
    TextFile file;
    ASSERT_TRUE(OpenForReading(file, path)) << c.name;
    for (const std::string& expected : c.lines) EXPECT_EQ(ReadLine(file), expected) << c.name;
    EXPECT_TRUE(file.endOfText) << c.name;
    EXPECT_EQ(ReadLine(file), "") << c.name << ": reading past the end";
    CloseFile(file);
  }
}

TEST_F(TextFileTest, OpenForReadingFailsWithoutStopping) {
  TextFile file;
  EXPECT_FALSE(OpenForReading(file, PathOf("missing.txt")));
  EXPECT_FALSE(OpenForReading(file, folder_)) << "a folder is not a text file";
  EXPECT_FALSE(OpenForReading(file, "/dev/zero")) << "a device would never end a line";
  ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(OpenForReading(file, PathOf("pipe"))) << "a pipe without a writer must not block";
}

// Writing is limited to `limit` bytes per file in the child that runs `body`, as a full disk
// limits it, without the signal that the limit raises by default.
template <typename Body>
void WithFileSizeLimit(rlim_t limit, Body body) {
  struct rlimit fileSize {
    limit, limit
  };
  ::setrlimit(RLIMIT_FSIZE, &fileSize);
  std::signal(SIGXFSZ, SIG_IGN);
  body();
}

TEST_F(TextFileTest, AWriteCutShortIsTakenBackToTheLastWholeFlush) {
  const std::string path = PathOf("zazn.txt");
  EXPECT_EXIT(WithFileSizeLimit(100,
                                [&] {
                                  TextFile file;
                                  CreateForWriting(file, path);
                                  WriteText(file, std::string(60, 'a'));
                                  FlushFile(file);
                                  WriteText(file, std::string(80, 'b'));
                                  FlushFile(file);
                                }),
              ::testing::ExitedWithCode(kWriteError), "Runtime error 101 at 0003:");
  EXPECT_EQ(Contents(path), std::string(60, 'a'));
}

TEST_F(TextFileTest, AnUnfinishedFileMarkedSoIsRemoved) {
  const std::string path = PathOf("mapa.txt");
  EXPECT_EXIT(WithFileSizeLimit(1000,
                                [&] {
                                  TextFile file;
                                  CreateForWriting(file, path);
                                  file.removeIfUnfinished = true;
                                  WriteText(file, std::string(3969, 'z'));
                                  CloseFile(file);
                                }),
              ::testing::ExitedWithCode(kWriteError), "Runtime error 101 at 0003:");
  TextFile leftOver;
  EXPECT_FALSE(OpenForReading(leftOver, path));
}

TEST_F(TextFileTest, APipeWithoutAReaderStopsTheRunInsteadOfBlockingIt) {
  const std::string path = PathOf("zazn.txt");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  TextFile file;
  EXPECT_EXIT(CreateForWriting(file, path), ::testing::ExitedWithCode(kWriteError),
              "Runtime error 101 at 0001:");
}

TEST_F(TextFileTest, WritesReachTheFileOnlyWhenFlushedOrClosed) {
  std::string path = Make("out.txt", "old contents that must go");
  TextFile file;
  CreateForWriting(file, path);
  EXPECT_EQ(Contents(path), "") << "an existing file is emptied";
  WriteText(file, "turn ");
  WriteNumber(file, 0);
  WriteChar(file, ' ');
  WriteNumber(file, 4294967295u);
  EndLine(file);
  EXPECT_EQ(Contents(path), "");
  FlushFile(file);
  EXPECT_EQ(Contents(path), "turn 0 4294967295\r\n");
  WriteText(file, "end");
  EndLine(file);
  CloseFile(file);
  EXPECT_EQ(Contents(path), "turn 0 4294967295\r\nend\r\n");
  EXPECT_EQ(file.descriptor, -1);
}

TEST_F(TextFileTest, WrittenLinesReadBackUnchanged) {
  std::string path = PathOf("round.txt");
  TextFile out;
  CreateForWriting(out, path);
  const std::string lines[] = {"zzzz", "", "..jm..x", std::string(255, 'z')};
  for (const std::string& line : lines) {
    WriteText(out, line);
    EndLine(out);
  }
  CloseFile(out);
  TextFile in;
  ASSERT_TRUE(OpenForReading(in, path));
  for (const std::string& line : lines) EXPECT_EQ(ReadLine(in), line);
  CloseFile(in);
}

TEST_F(TextFileTest, FilesAreNumberedInOpeningOrder) {
  TextFile first;
  TextFile second;
  CreateForWriting(first, PathOf("a.txt"));
  ASSERT_TRUE(OpenForReading(second, PathOf("a.txt")));
  EXPECT_EQ(second.number, first.number + 1);
  CloseFile(first);
  CloseFile(second);
}

TEST(TextFileDeathTest, AFailedWriteStopsWithErrorOneHundredOne) {
  testing::Reset();
  TextFile file;
  CreateForWriting(file, "/dev/full");
  WriteText(file, "zazn");
  EndLine(file);
  EXPECT_EXIT(FlushFile(file), ::testing::ExitedWithCode(kWriteError),
              "^Runtime error 101 at 0003:[0-9A-F]{4}\\.\n/dev/full: No space left on device\n$");
}

TEST(TextFileDeathTest, AFailedCloseFlushStopsToo) {
  testing::Reset();
  TextFile file;
  CreateForWriting(file, "/dev/full");
  WriteChar(file, 'x');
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
  const Case cases[] = {
      {folder + "/missing/zazn.txt", kNoSuchDirectory, "Runtime error 003 at 0001:"},
      {folder + "/plain/zazn.txt", kNoSuchDirectory, "Runtime error 003 at 0001:"},
      {folder, kAccessDenied, "Runtime error 005 at 0001:.*Is a directory"},
      {"/sys/zazn.txt", kAccessDenied, "Runtime error 005 at 0001:"},
  };
  for (const Case& c : cases) {
    TextFile file;
    EXPECT_EXIT(CreateForWriting(file, c.path), ::testing::ExitedWithCode(c.errorNumber), c.pattern)
        << c.path;
  }
  std::string command = "rm -rf '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST_F(TextFileTest, AFailedReadStopsWithErrorOneHundred) {
  const std::string path = Make("mapa.txt", "zzz\r\n");
  TextFile file;
  ASSERT_TRUE(OpenForReading(file, path));
  ::close(file.descriptor);
  file.descriptor = ::open("/dev/null", O_WRONLY);
  EXPECT_EXIT(ReadLine(file), ::testing::ExitedWithCode(kReadError),
              "Runtime error 100 at 0002:[0-9A-F]{4}\\.\n.*mapa.txt: Bad file descriptor");
}

TEST(ErrorNumbers, OsErrorsMapToTheLayersNumbers) {
  struct Case {
    int osError;
    int reading;
    int writing;
  };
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
    EXPECT_EQ(ErrorNumberForOsError(c.osError, true), c.reading) << c.osError;
    EXPECT_EQ(ErrorNumberForOsError(c.osError, false), c.writing) << c.osError;
  }
}

}  // namespace
}  // namespace console
