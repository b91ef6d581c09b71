// The main loop: turns until the end, and a key that opens inspect mode between them.
#include "driver/program.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/testing.h"
#include "tests/support/scratch_folder.h"

namespace driver {
namespace {

using console::testing::CellAt;

// The back end is chosen before the console opens, the same order RunProgram keeps.
void OpenHeadlessConsole() {
  console::testing::Reset();
  console::SelectBackEnd(console::BackEnd::Headless);
  console::OpenConsole();
}

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenHeadlessConsole();
    // Built here and not with the fixture, because limit_ must have its final value first.
    simulation_.emplace(
        RunSettings{1, limit_, {folder_.Path("mapa.txt"), folder_.Path("zazn.txt")}});
    world::MapCells cells = world::EmptyCells();
    world::CellOf(cells, 10, 10) = world::kAnt;
    simulation_->StartFrom(cells);
  }

  // Empty means no turn limit. A derived fixture sets it before calling this SetUp, which reads it
  // once.
  std::optional<uint64_t> limit_;
  // Declared before simulation_, so it is destroyed after it and outlives the simulation given
  // paths inside it.
  support::ScratchFolder folder_;
  std::optional<Simulation> simulation_;
};

TEST_F(MainLoopTest, AKeyOpensInspectModeBeforeAnyTurnAndQuitRedraws) {
  // The first key only opens inspect mode, whatever it is; the second, q in either case, ends the
  // loop before a turn is walked.
  for (std::string keys : {"qq", "xQ"}) {
    console::testing::QueueKeys(keys);
    MainLoop(*simulation_, 0);
    EXPECT_EQ(simulation_->TurnsRun(), 0u);
    EXPECT_EQ(CellAt(35, 49).character, ' ');  // the prompt is gone
    EXPECT_FALSE(console::KeyWaiting());
  }
}

class MainLoopWithLimitTest : public MainLoopTest {
 protected:
  void SetUp() override {
    limit_ = 2;
    MainLoopTest::SetUp();
  }
};

TEST_F(MainLoopWithLimitTest, OtherKeysResumeTheTurns) {
  // Here q opens inspect mode without quitting. W leaves it and is not Q, so the loop goes on to
  // the limit of 2.
  console::testing::QueueKeys("qW");
  MainLoop(*simulation_, 0);
  EXPECT_EQ(simulation_->TurnsRun(), 2u);
  EXPECT_FALSE(console::KeyWaiting());
}

}  // namespace
}  // namespace driver
