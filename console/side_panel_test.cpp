/*
 * Checks that panel text is cut at the edges and that the window title is cleaned, shortened and
 * counted as changed only when it differs. Both are read back through testing, without opening the
 * console.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console_state.h"
#include "console/panel.h"
#include "console/testing.h"

namespace console {
namespace {

class SidePanelTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::Reset(); }
  void TearDown() override { testing::Reset(); }

  // Narrowing each glyph to a char is enough for the ASCII text used here.
  static std::string PanelText(uint8_t row) {
    std::string text;
    for (uint8_t column = 1; column <= kPanelColumns; ++column) {
      text += static_cast<char>(testing::PanelCellAt(column, row).glyph);
    }
    return text;
  }
};

TEST_F(SidePanelTest, TextIsCutAtThePanelsEdgeAndNothingLandsOffIt) {
  // Four letters fit from column 20 on, so the panel is 23 columns wide and "living" loses its
  // last two.
  WritePanelText(20, 3, "living", 4);
  WritePanelText(1, kPanelRows + 1, "below", 4);
  WritePanelText(kPanelColumns + 1, 4, "right", 4);
  SetPanelCell(0, 5, PanelCell{U'#', 1});
  EXPECT_EQ(PanelText(3), std::string(19, ' ') + "livi");
  EXPECT_EQ(testing::PanelCellAt(kPanelColumns, 3).colour, 4);
  for (int row : {1, 2, 4, 5, int{kPanelRows}}) {
    EXPECT_EQ(PanelText(static_cast<uint8_t>(row)), std::string(kPanelColumns, ' ')) << row;
  }
  ClearPanel();
  EXPECT_EQ(PanelText(3), std::string(kPanelColumns, ' '));
}

TEST_F(SidePanelTest, TheTitleKeepsToPrintableAsciiAndChangesOnlyWhenItDiffers) {
  // Each byte outside printable ASCII becomes one question mark, so the two-byte letter at the end
  // gives two.
  SetWindowTitle("turn 1\x1b]2;x\a\xc3\xa9");
  EXPECT_EQ(testing::WindowTitle(), "turn 1?]2;x???");
  uint64_t version = windowTitle.version;
  SetWindowTitle("turn 1\x1b]2;x\a\xc3\xa9");
  EXPECT_EQ(windowTitle.version, version) << "the same title again is no change";
  SetWindowTitle(std::string(kLongestTitle + 10, 'T'));
  EXPECT_EQ(testing::WindowTitle(), std::string(kLongestTitle, 'T'));
  // The shortened title differs from the one before, so the version must move.
  EXPECT_GT(windowTitle.version, version);
}

}  // namespace
}  // namespace console
