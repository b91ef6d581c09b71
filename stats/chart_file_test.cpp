/*
 * Checks WriteChartFile against real files: the text and mode that end up at the target, and that
 * no temporary file stays in the folder. The tests share one scratch folder name, and each empties
 * it first, so the entry counts cover only its own files. Two tests change state of the whole
 * process, the umask and the current folder, and restore it before checking anything.
 */
#include "stats/chart_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "stats/test_log_file.h"

namespace {

std::filesystem::path FreshFolder(std::string_view name) {
  const std::filesystem::path folder = ScratchPath(name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

TEST(ChartFile, ReplacesTheOldChartWholeAndKeepsItsMode) {
  const std::filesystem::path folder = FreshFolder("charts");
  const std::string target = folder / "chart.svg";
  ASSERT_EQ(WriteChartFile(target, "old"), "");
  // 0640 differs from the 0600 that mkostemp gives the temporary file, so the check below fails
  // unless the mode is carried over.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(WriteChartFile(target, "<svg>new</svg>\n"), "");
  EXPECT_EQ(ReadWholeFile(target), "<svg>new</svg>\n");
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640U);
  EXPECT_EQ(EntriesIn(folder), 1U) << "no temporary file is left beside it";
}

TEST(ChartFile, ANewChartGetsTheModeTheUmaskAllows) {
  const std::filesystem::path folder = FreshFolder("charts");
  const std::string target = folder / "chart.svg";
  // A new file gets 0666 without the bits of 027, which is 0640.
  const mode_t mask = umask(027);
  const std::string failure = WriteChartFile(target, "x");
  // Restored before the assertion, which would otherwise leave the test early with the mask still
  // changed.
  umask(mask);
  ASSERT_EQ(failure, "");
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640U);
}

TEST(ChartFile, ANameWithoutFolderIsWrittenInTheCurrentFolder) {
  const std::filesystem::path folder = FreshFolder("charts");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  // The bare name has no parent path, so the temporary file goes to "." as well.
  const std::string failure = WriteChartFile("chart.svg", "here");
  std::filesystem::current_path(before);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(ReadWholeFile(folder / "chart.svg"), "here");
}

// The temporary name is longer than the target's: names of 247 to 255 characters were refused.
TEST(ChartFile, EveryNameThatCanBeCreatedCanBeWritten) {
  const std::filesystem::path folder = FreshFolder("charts");
  // With 8 characters added, 246 and 247 give temporary names of 254 and 255 uncut; 250 and 255
  // are first cut to 247.
  for (const std::size_t length : {246U, 247U, 250U, 255U}) {
    const std::string target = folder / (std::string(length - 4, 'c') + ".svg");
    EXPECT_EQ(WriteChartFile(target, "long"), "") << length;
    EXPECT_EQ(ReadWholeFile(target), "long") << length;
  }
  EXPECT_EQ(EntriesIn(folder), 4U) << "no temporary file is left beside them";
}

}  // namespace
