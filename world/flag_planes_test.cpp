#include "world/flag_planes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace world {
namespace {

// Each sort asked for every flag bit, so that every shift it makes is taken, and for no flag.
constexpr std::array<uint8_t, 9> kEveryFlag = {1, 2, 4, 8, 0, 16, 32, 64, 128};
using SortEveryFlag = FlagPlanes<9> (*)(const ScanFlags&, const ScanSet*);
constexpr SortEveryFlag kOneAtATime = &PlanesOneAtATime<1, 2, 4, 8, 0, 16, 32, 64, 128>;
#if defined(__x86_64__)
constexpr SortEveryFlag kSixteenAtATime = &PlanesSixteenAtATime<1, 2, 4, 8, 0, 16, 32, 64, 128>;
constexpr SortEveryFlag kThirtyTwoAtATime = &PlanesThirtyTwoAtATime<1, 2, 4, 8, 0, 16, 32, 64, 128>;
#endif

// Scans to sort: nothing, everything (the bytes past the scan too, which no plane may take), one
// cell alone at every place, and cells at random.
std::vector<ScanFlags> ScansToSort() {
  std::vector<ScanFlags> scans(2);
  scans[0].fill(0);
  scans[1].fill(0xff);
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    ScanFlags alone{};
    alone[cell] = 0xff;
    scans.push_back(alone);
  }
  std::mt19937 random(25);
  for (int scan = 0; scan < 64; ++scan) {
    ScanFlags flags;
    for (uint8_t& cell : flags) cell = static_cast<uint8_t>(random());
    scans.push_back(flags);
  }
  return scans;
}

// The cells a sort is asked to keep: all of them, asked for as none (nullptr) and as a set, none,
// and a random half.
std::vector<const ScanSet*> SetsToKeep() {
  static const std::vector<ScanSet> sets = [] {
    std::vector<ScanSet> made = {FirstCells(kScanCells), ScanSet{}, ScanSet{}};
    std::mt19937_64 random(26);
    for (uint64_t& word : made[2].words) word = random();
    return made;
  }();
  return {nullptr, &sets[0], &sets[1], &sets[2]};
}

TEST(FlagPlanes, ACellAtATimeEachPlaneHoldsTheCellsShowingItsFlag) {
  for (const ScanSet* within : SetsToKeep()) {
    for (const ScanFlags& flags : ScansToSort()) {
      FlagPlanes<9> planes = kOneAtATime(flags, within);
      for (std::size_t plane = 0; plane < planes.size(); ++plane) {
        ScanSet expected;
        for (std::size_t cell = 0; cell < kScanCells; ++cell) {
          bool shows = (flags[cell] & kEveryFlag[plane]) != 0;
          if (shows && (within == nullptr || Contains(*within, cell))) Add(expected, cell);
        }
        EXPECT_EQ(planes[plane].words, expected.words) << "plane " << plane;
      }
    }
  }
  // The planes come in the order the flags are asked for.
  ScanFlags walls{};
  walls[3] = 1 << 0;
  auto [second, first] = PlanesOneAtATime<1 << 5, 1 << 0>(walls, nullptr);
  EXPECT_TRUE(Contains(first, 3));
  EXPECT_EQ(FirstCell(second), kScanCells);
}

#if defined(__x86_64__)
struct Width {
  std::string name;
  bool available;
  SortEveryFlag sort;
};

void PrintTo(const Width& width, std::ostream* out) {
  *out << width.name;
}

class WideFlagPlanes : public testing::TestWithParam<Width> {};

TEST_P(WideFlagPlanes, SortLikeACellAtATime) {
  if (!GetParam().available) GTEST_SKIP() << "this processor cannot sort " << GetParam().name;
  std::vector<ScanFlags> scans = ScansToSort();
  for (const ScanSet* within : SetsToKeep()) {
    for (std::size_t scan = 0; scan < scans.size(); ++scan) {
      const ScanFlags& flags = scans[scan];
      FlagPlanes<9> wide = GetParam().sort(flags, within);
      FlagPlanes<9> portable = kOneAtATime(flags, within);
      for (std::size_t plane = 0; plane < wide.size(); ++plane) {
        EXPECT_EQ(wide[plane].words, portable[plane].words)
            << "scan " << scan << ", plane " << plane;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryWidth, WideFlagPlanes,
                         testing::Values(Width{"SixteenAtATime", true, kSixteenAtATime},
                                         Width{"ThirtyTwoAtATime", tarvolin_runs_avx2(),
                                               kThirtyTwoAtATime}),
                         [](const testing::TestParamInfo<Width>& info) { return info.param.name; });
#endif

}  // namespace
}  // namespace world
