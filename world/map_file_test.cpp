/*
 * Runs LoadMap on real paths in a scratch folder for three outcomes: a map that exists is read and
 * left alone, a missing one is generated and saved, and a path that is no regular file ends the
 * process.
 */
#include "world/map_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/run_time_error.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/scripted_random.h"

namespace world {
namespace {

TEST(LoadMap, ReadsAnExistingMapAndNeverRewritesIt) {
  support::ScratchFolder folder;
  std::string path = folder.Path("mapa.txt");
  // FormatMap would not produce an overlong line or a last line without an end, so a rewrite would
  // change the bytes compared below.
  std::string text = "zzjx\r\n" + std::string(300, 'm') + "\r\nx";
  support::WriteFile(path, text);
  console::FileNumbers numbers;
  support::ScriptedRandom random;
  MapCells cells = LoadMap(path, numbers, random);
  EXPECT_EQ(cells, ParseMap(text));
  EXPECT_EQ(support::ReadFile(path), text);
  EXPECT_EQ(numbers.opened, 1);
  EXPECT_TRUE(random.ScriptUsedUp());
}

TEST(LoadMap, WithoutAFileGeneratesTheMapOfTheSeedAndSavesIt) {
  support::ScratchFolder folder;
  std::string path = folder.Path("mapa.txt");
  console::FileNumbers numbers;
  support::ScriptedRandom random(7);
  MapCells generated = LoadMap(path, numbers, random);
  support::ScriptedRandom again(7);
  EXPECT_EQ(generated, GenerateMap(again));
  EXPECT_EQ(support::ReadFile(path), FormatMap(generated));
  EXPECT_EQ(numbers.opened, 1);
  // The saved map is what the next run reads: the same world.
  console::FileNumbers next;
  // With seed 8 in place of 7, a map drawn afresh would not be expected to equal the saved one.
  support::ScriptedRandom other(8);
  EXPECT_EQ(LoadMap(path, next, other), generated);
}

TEST(LoadMapDeathTest, AMapThatExistsButCannotBeReadStopsTheRunAndStaysAsItWas) {
  support::ScratchFolder folder;
  std::string path = folder.Path("mapa.txt");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  console::FileNumbers numbers;
  support::ScriptedRandom random;
  // EXPECT_EXIT runs the call in a child process, so the checks after it still run here.
  EXPECT_EXIT(LoadMap(path, numbers, random), ::testing::ExitedWithCode(console::kAccessDenied),
              "Runtime error 005 at 0002:0001\\.\n.*mapa.txt: not a regular file");
  struct stat status {};
  ASSERT_EQ(::lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe is still there";
}

}  // namespace
}  // namespace world
