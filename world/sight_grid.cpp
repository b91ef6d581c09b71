#include "world/sight_grid.h"

#include <algorithm>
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

// The shadow pass. Walls come in scan order, ring by ring outward, and a shadow only hides rings
// beyond its wall, so whether a wall is itself hidden is settled when it comes. A wall of the
// outermost ring has nothing behind it to hide.
ScanSet CastShadows(const ScanSet& walls) {
  const auto& shadows = kShadows;
  ScanSet hidden;
  constexpr ScanSet kCasting = Rings(1, kVisionRadius - 1);
  ForEachCell(walls & kCasting, [&](std::size_t wall) {
    // Seen or hidden walls come in no order a processor could predict: no branch on which.
    uint64_t cast = Contains(hidden, wall) ? 0 : ~uint64_t{0};
    for (std::size_t i = 0; i < hidden.words.size(); ++i) {
      hidden.words[i] |= shadows[wall].words[i] & cast;
    }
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
void SightGrid::CopyFlagsInScanOrder(int x, int y, ScanFlags& inOrder) const {
  const uint8_t* rowCentre = &byRow_[Cell(x, y)];
  const uint8_t* columnCentre = &byColumn_[ColumnIndex(x, y)];
#pragma GCC unroll 28
  for (const ScanRun& run : kScanRuns) {
    const uint8_t* from = (run.byColumn ? columnCentre : rowCentre) + run.offset;
    std::memcpy(&inOrder[run.first], from, kSlack);
  }
}

namespace {

#if defined(__SSE2__) && !defined(TARVOLIN_PORTABLE_SORT)
// Sixteen cells at a time, with no branch per cell: what the cells show follows no pattern that
// a processor could predict.
using Sixteen = __m128i;

Sixteen LoadSixteen(const ScanFlags& flags, std::size_t first) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&flags[first]));
}

// The cells of the sixteen that show any of `flags`, one bit each.
uint64_t ShowingAny(Sixteen sixteen, uint8_t flags) {
  __m128i none = _mm_cmpeq_epi8(_mm_and_si128(sixteen, _mm_set1_epi8(static_cast<char>(flags))),
                                _mm_setzero_si128());
  return ~static_cast<uint64_t>(_mm_movemask_epi8(none)) & 0xffff;
}

// The cells of the sixteen that show all of `flags`.
uint64_t ShowingAll(Sixteen sixteen, uint8_t flags) {
  __m128i wanted = _mm_set1_epi8(static_cast<char>(flags));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(sixteen, wanted), wanted)));
}
#else
using Sixteen = std::array<uint8_t, 16>;

Sixteen LoadSixteen(const ScanFlags& flags, std::size_t first) {
  Sixteen sixteen;
  std::copy_n(&flags[first], 16, sixteen.begin());
  return sixteen;
}

uint64_t ShowingAny(const Sixteen& sixteen, uint8_t flags) {
  uint64_t cells = 0;
  for (std::size_t cell = 0; cell < 16; ++cell)
    cells |= uint64_t{(sixteen[cell] & flags) != 0} << cell;
  return cells;
}

uint64_t ShowingAll(const Sixteen& sixteen, uint8_t flags) {
  uint64_t cells = 0;
  for (std::size_t cell = 0; cell < 16; ++cell) {
    cells |= uint64_t{(sixteen[cell] & flags) == flags} << cell;
  }
  return cells;
}
#endif

template <typename Sort>
void SortSixteens(const ScanFlags& flags, Sort sort) {
  static_assert(kScanCells % 16 == 0 && 64 % 16 == 0);
#pragma GCC unroll 14
  for (std::size_t first = 0; first < kScanCells; first += 16) {
    sort(LoadSixteen(flags, first), first / 64, first % 64);
  }
}

constexpr uint8_t kShowsAnt = kShowsSpecies1 | kShowsSpecies2;

}  // namespace

ScanSet SightGrid::WorkOutSeenCells(int x, int y) const {
  ScanFlags flags;
  CopyFlagsInScanOrder(x, y, flags);
  ScanSet walls;
  SortSixteens(flags, [&](const Sixteen& sixteen, std::size_t word, std::size_t shift) {
    walls.words[word] |= ShowingAny(sixteen, kShowsWall) << shift;
  });
  return Without(FirstCells(kScanCells), CastShadows(walls));
}

const ScanSet& SightGrid::SeenFrom(int x, int y) const {
  if (!seen_) seen_ = console::AllocateBlock<std::array<ScanSet, kPositions>>();
  ScanSet& seen = (*seen_)[Position(x, y)];
  if (seen.words[0] == 0) seen = WorkOutSeenCells(x, y);
  return seen;
}

ScanContents SightGrid::ContentsSeenFrom(int x, int y, uint8_t species, bool matesWanted) const {
  ScanContents contents;
  CopyFlagsInScanOrder(x, y, contents.flags);
  const ScanSet& seen = SeenFrom(x, y);
  uint8_t kin = SpeciesFlag(species);
  uint8_t fearsome = static_cast<uint8_t>((kShowsAnt & ~kin) | kShowsCorpse);
  SortSixteens(contents.flags, [&](const Sixteen& sixteen, std::size_t word, std::size_t shift) {
    contents.edible.words[word] |= ShowingAny(sixteen, kShowsEdible) << shift;
    contents.fearsome.words[word] |= ShowingAny(sixteen, fearsome) << shift;
    contents.kin.words[word] |= ShowingAny(sixteen, kin) << shift;
  });
  if (matesWanted) {
    auto readyKin = static_cast<uint8_t>(kin | kShowsReadyMate);
    SortSixteens(contents.flags, [&](const Sixteen& sixteen, std::size_t word, std::size_t shift) {
      contents.readyKin.words[word] |= ShowingAll(sixteen, readyKin) << shift;
    });
  }
  contents.seen = seen;
  contents.edible = contents.edible & seen;
  contents.fearsome = contents.fearsome & seen;
  contents.kin = contents.kin & seen;
  contents.readyKin = contents.readyKin & seen;
  constexpr uint8_t kBlocking = kShowsWall | kShowsAnt;
  for (std::size_t cell = 0; cell < 8; ++cell) {
    contents.blockedNeighbours.words[0] |= uint64_t{(contents.flags[cell] & kBlocking) != 0}
                                           << cell;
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
