#include "world/sight_grid.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/console.h"
#include "world/window_tables.h"

namespace world {
namespace {

// A run of neighbouring cells of the ring scan: a row of a ring, kept together in the row-major
// layout, or a column of one, kept together in the column-major layout.
struct ScanRun {
  bool byColumn;
  std::ptrdiff_t offset;  // of its first cell from the centre, in its layout
  std::size_t first;      // its first cell's place in the scan
};

// Each ring is its top row, its bottom row, then its right and left columns without the corners.
constexpr std::array<ScanRun, 4 * kVisionRadius> kScanRuns = [] {
  std::array<ScanRun, 4 * kVisionRadius> runs{};
  std::size_t next = 0;
  std::size_t first = 0;
  for (int r = 1; r <= kVisionRadius; ++r) {
    auto rowRun = [&](int dy) {
      runs[next++] = {false, dy * SightGrid::kRowLength - r, first};
      first += static_cast<std::size_t>(2 * r + 1);
    };
    auto columnRun = [&](int dx) {
      runs[next++] = {true, dx * SightGrid::kColumnLength - (r - 1), first};
      first += static_cast<std::size_t>(2 * r - 1);
    };
    rowRun(-r);
    rowRun(r);
    columnRun(r);
    columnRun(-r);
  }
  return runs;
}();

// The runs lay the cells out exactly as the full ring scan lists them.
constexpr bool RunsFollowTheScan() {
  for (std::size_t run = 0; run < kScanRuns.size(); ++run) {
    std::size_t end = run + 1 < kScanRuns.size() ? kScanRuns[run + 1].first : kScanCells;
    for (std::size_t cell = kScanRuns[run].first; cell < end; ++cell) {
      const ScanCell& scan = kFullRingScan[cell];
      auto step = static_cast<std::ptrdiff_t>(cell - kScanRuns[run].first);
      std::ptrdiff_t offset = kScanRuns[run].byColumn ? scan.dx * SightGrid::kColumnLength + scan.dy
                                                      : scan.dy * SightGrid::kRowLength + scan.dx;
      if (offset != kScanRuns[run].offset + step) return false;
    }
  }
  return true;
}
static_assert(RunsFollowTheScan());

// The cells of the scan that show `flag`, cell by cell: for the rare work, and for processors
// without SSE2.
template <typename Flags>
ScanSet CellsShowing(const Flags& flags, uint8_t flag) {
  ScanSet cells;
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    cells.words[cell / 64] |= uint64_t{(flags[cell] & flag) != 0} << (cell % 64);
  }
  return cells;
}

// The shadow pass. Walls come in scan order, ring by ring outward, and a shadow only hides rings
// beyond its wall, so whether a wall is itself hidden is settled when it comes. A wall of the
// outermost ring has nothing behind it to hide.
ScanSet CastShadows(const ScanSet& walls) {
  const auto& shadows = kShadows;
  ScanSet hidden;
  constexpr ScanSet kCasting = Rings(1, kVisionRadius - 1);
  ForEachCell(walls & kCasting, [&](std::size_t wall) {
    if (!Contains(hidden, wall)) hidden |= shadows[wall];
  });
  return hidden;
}

}  // namespace

SightGrid::SightGrid(const MapCells& codes) {
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row)
      SetFlags(column, row, CodeFlags(CellOf(codes, column, row)));
  }
}

// Each run is copied sixteen bytes at a time, its tail overwritten by the next run, so that every
// copy is of one fixed length; the copy reads at most the slack past the layouts' last cell.
SightGrid::ScanFlags SightGrid::FlagsInScanOrder(int x, int y) const {
  ScanFlags inOrder;
  const uint8_t* rowCentre = &byRow_[RowIndex(x, y)];
  const uint8_t* columnCentre = &byColumn_[ColumnIndex(x, y)];
#pragma GCC unroll 28
  for (const ScanRun& run : kScanRuns) {
    const uint8_t* from = (run.byColumn ? columnCentre : rowCentre) + run.offset;
    std::memcpy(&inOrder[run.first], from, kSlack);
  }
  return inOrder;
}

ScanSet SightGrid::WorkOutSeenCells(int x, int y) const {
  ScanSet walls = CellsShowing(FlagsInScanOrder(x, y), kShowsWall);
  return Without(FirstCells(kScanCells), CastShadows(walls));
}

const ScanSet& SightGrid::SeenFrom(int x, int y) const {
  if (!seen_) seen_ = console::AllocateBlock<std::array<ScanSet, kPositions>>();
  ScanSet& seen = (*seen_)[Position(x, y)];
  if (seen.words[0] == 0) seen = WorkOutSeenCells(x, y);
  return seen;
}

namespace {

struct FlagSets {
  ScanSet edible;
  ScanSet corpses;
  ScanSet species1;
  ScanSet species2;
  ScanSet readyMates;
};

#if defined(__SSE2__) && !defined(TARVOLIN_PORTABLE_SORT)
// Sixteen cells at a time, with no branch per cell: what the cells show follows no pattern that
// a processor could predict.
template <int Bit>
uint64_t Showing(__m128i sixteen) {
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_slli_epi16(sixteen, 7 - Bit)));
}

template <typename Flags>
FlagSets SortFlags(const Flags& flags) {
  static_assert(kScanCells % 16 == 0 && 64 % 16 == 0);
  static_assert(kShowsEdible == 1 << 1 && kShowsCorpse == 1 << 2 && kShowsSpecies1 == 1 << 3 &&
                kShowsSpecies2 == 1 << 4 && kShowsReadyMate == 1 << 5);
  FlagSets sets;
#pragma GCC unroll 14
  for (std::size_t first = 0; first < kScanCells; first += 16) {
    __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&flags[first]));
    std::size_t word = first / 64;
    std::size_t shift = first % 64;
    sets.edible.words[word] |= Showing<1>(sixteen) << shift;
    sets.corpses.words[word] |= Showing<2>(sixteen) << shift;
    sets.species1.words[word] |= Showing<3>(sixteen) << shift;
    sets.species2.words[word] |= Showing<4>(sixteen) << shift;
    sets.readyMates.words[word] |= Showing<5>(sixteen) << shift;
  }
  return sets;
}
#else
template <typename Flags>
FlagSets SortFlags(const Flags& flags) {
  return {CellsShowing(flags, kShowsEdible), CellsShowing(flags, kShowsCorpse),
          CellsShowing(flags, kShowsSpecies1), CellsShowing(flags, kShowsSpecies2),
          CellsShowing(flags, kShowsReadyMate)};
}
#endif

}  // namespace

ScanContents SightGrid::ContentsSeenFrom(int x, int y) const {
  ScanFlags flags = FlagsInScanOrder(x, y);
  const ScanSet& seen = SeenFrom(x, y);
  FlagSets sets = SortFlags(flags);
  ScanContents contents;
  contents.seen = seen;
  contents.edible = sets.edible & seen;
  contents.corpses = sets.corpses & seen;
  contents.species[1] = sets.species1 & seen;
  contents.species[2] = sets.species2 & seen;
  contents.readyMates = sets.readyMates & seen;
  constexpr uint8_t kBlocking = kShowsWall | kShowsSpecies1 | kShowsSpecies2;
  for (std::size_t cell = 0; cell < 8; ++cell) {
    contents.blockedNeighbours.words[0] |= uint64_t{(flags[cell] & kBlocking) != 0} << cell;
  }
  return contents;
}

bool SightGrid::SameCellsAs(const SightGrid& rebuilt) const {
  if (byRow_ != rebuilt.byRow_ || byColumn_ != rebuilt.byColumn_) return false;
  for (std::size_t cell = 0; cell < kCells; ++cell) {
    bool ant = (byRow_[cell] & (kShowsSpecies1 | kShowsSpecies2)) != 0;
    if (ant && looks_[cell] != rebuilt.looks_[cell]) return false;
  }
  return true;
}

bool SightGrid::SameSeenCellsAs(const SightGrid& rebuilt) const {
  for (int x = 1; x <= kColumns; ++x) {
    for (int y = 1; y <= kRows; ++y) {
      bool worked = seen_ && (*seen_)[Position(x, y)].words[0] != 0;
      bool workedAnew = rebuilt.seen_ && (*rebuilt.seen_)[Position(x, y)].words[0] != 0;
      if (!worked && !workedAnew) continue;
      if (SeenFrom(x, y).words != rebuilt.SeenFrom(x, y).words) return false;
    }
  }
  return true;
}

}  // namespace world
