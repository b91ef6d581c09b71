#include "world/sight_grid.h"

#include <algorithm>
#include <cstring>

#include "console/memory.h"
#include "world/byte_words.h"
#include "world/flag_planes.h"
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

// Each casting ring's cells, by the words that hold them, and the first word its shadows reach:
// they hide only rings beyond it.
struct RingWords {
  std::size_t firstWord;
  std::size_t lastWord;
  ScanSet cells;
  std::size_t firstShadowWord;
};

constexpr std::array<RingWords, kVisionRadius - 1> kCastingRings = [] {
  std::array<RingWords, kVisionRadius - 1> rings{};
  for (int ring = 1; ring < kVisionRadius; ++ring) {
    rings[static_cast<std::size_t>(ring - 1)] = {FirstScanCell(ring) / 64,
                                                 (FirstScanCell(ring + 1) - 1) / 64,
                                                 Rings(ring, ring), FirstScanCell(ring + 1) / 64};
  }
  return rings;
}();

// What the shadow pass rests on: a wall hides no cell of its own ring or of a ring nearer.
constexpr bool ShadowsLieBeyondTheirWalls() {
  for (std::size_t wall = 0; wall < kScanCells; ++wall) {
    ScanSet nearer = FirstCells(FirstScanCell(kFullRingScan[wall].ring + 1));
    if (FirstCell(kShadows[wall] & nearer) != kScanCells) return false;
  }
  return true;
}
static_assert(ShadowsLieBeyondTheirWalls());

// A shadow lies on its wall's side of the seer, along both axes: no nearer to the seer's row than
// the wall's row, nor to its column than the wall's column. So a wall on an outer row or column
// of the grid hides only cells of that row or column and cells off the grid.
constexpr bool ShadowsLieOnTheirWallsSide() {
  auto onSide = [](int wall, int cell) {
    return wall == 0 || (wall > 0 ? cell >= wall : cell <= wall);
  };
  for (std::size_t wall = 0; wall < kScanCells; ++wall) {
    for (std::size_t cell = 0; cell < kScanCells; ++cell) {
      if (!Contains(kShadows[wall], cell)) continue;
      if (!onSide(kFullRingScan[wall].dx, kFullRingScan[cell].dx) ||
          !onSide(kFullRingScan[wall].dy, kFullRingScan[cell].dy)) {
        return false;
      }
    }
  }
  return true;
}
static_assert(ShadowsLieOnTheirWallsSide());

// The shadow pass, a ring at a time outward. A shadow only hides rings beyond its wall, so which
// walls of a ring are hidden is settled by the rings before it, and the seen walls of a ring cast
// their shadows together, a hidden wall not even looked at. A wall of the outermost ring has
// nothing behind it to hide.
ScanSet CastShadows(const ScanSet& walls) {
  ScanSet hidden;
#pragma GCC unroll 6
  for (const RingWords& ring : kCastingRings) {
    for (std::size_t i = ring.firstWord; i <= ring.lastWord; ++i) {
      for (uint64_t casting = walls.words[i] & ring.cells.words[i] & ~hidden.words[i]; casting != 0;
           casting &= casting - 1) {
        const ScanSet& shadow = kShadows[64 * i + LowestBit(casting)];
        for (std::size_t j = ring.firstShadowWord; j < hidden.words.size(); ++j) {
          hidden.words[j] |= shadow.words[j];
        }
      }
    }
  }
  return hidden;
}

// A column's rows as the bits of a word, bit row - 1 for a row.
static_assert(kRows <= 64);
constexpr uint64_t kEveryRow = (uint64_t{1} << kRows) - 1;

}  // namespace

void SightGrid::WallsChanged() {
  seenPlace_.fill(0);
  seenPages_.clear();
  seenCount_ = 0;
  FindUnshadowedPositions();
}

bool SightGrid::FrameIsWalled() const {
  for (int column = 1; column <= kColumns; ++column) {
    if ((Flags(column, 1) & Flags(column, kRows) & kShowsWall) == 0) return false;
  }
  for (int row = 1; row <= kRows; ++row) {
    if ((Flags(1, row) & Flags(kColumns, row) & kShowsWall) == 0) return false;
  }
  return true;
}

// Each column's walls as a mask of rows, bit row - 1 for a row. A window holds a wall when one of
// its fifteen columns does within seven rows: the masks of its columns are joined, and each wall
// is spread seven rows up and down by three doublings. The walls of a walled frame are left out:
// they hide only cells of the frame, walls that show nothing else, and cells off the grid, which
// show nothing (see ShadowsLieOnTheirWallsSide). Most maps have one, and then only inner walls
// send a seer near the frame to the shadow pass.
void SightGrid::FindUnshadowedPositions() {
  constexpr uint64_t kFrameRows = 1 | uint64_t{1} << (kRows - 1);
  bool framed = FrameIsWalled();
  std::array<uint64_t, kColumns> wallRows{};
  for (int column = 1; column <= kColumns; ++column) {
    bool frameColumn = column == 1 || column == kColumns;
    uint64_t walls = WallRows(column);
    if (framed) walls &= frameColumn ? 0 : ~kFrameRows;
    wallRows[static_cast<std::size_t>(column - 1)] = walls;
  }
  for (int x = 1; x <= kColumns; ++x) {
    uint64_t near = 0;
    for (int column = std::max(1, x - kVisionRadius);
         column <= std::min<int>(kColumns, x + kVisionRadius); ++column) {
      near |= wallRows[static_cast<std::size_t>(column - 1)];
    }
    for (int spread = 1; spread < 8; spread *= 2) near |= near << spread | near >> spread;
    unshadowedRows_[static_cast<std::size_t>(x - 1)] = ~near & kEveryRow;
  }
}

// The column's flags lie one row after another by column: eight rows are tested at a time.
uint64_t SightGrid::WallRows(int column) const {
  const uint8_t* rows = &byColumn_[ColumnIndex(column, 1)];
  uint64_t walls = 0;
  for (int row = 0; row < kRows; row += 8) {
    uint64_t eight = NonZeroBytes(LoadWord(rows + row) & kShowsWall * kEveryByte);
    walls |= eight << row;
  }
  return walls & kEveryRow;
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

// The widest sort this processor runs, or a cell at a time where the build asks for the sort of
// other processors (TARVOLIN_PORTABLE_SORT).
#if defined(__x86_64__) && !defined(TARVOLIN_PORTABLE_SORT)
template <uint8_t... kFlags>
FlagPlanes<sizeof...(kFlags)> Planes(const ScanFlags& flags, const ScanSet* within,
                                     bool thirtyTwoAtATime) {
  return thirtyTwoAtATime ? PlanesThirtyTwoAtATime<kFlags...>(flags, within)
                          : PlanesSixteenAtATime<kFlags...>(flags, within);
}

bool SortsThirtyTwoAtATime() {
  return tarvolin_runs_avx2();
}
#else
template <uint8_t... kFlags>
FlagPlanes<sizeof...(kFlags)> Planes(const ScanFlags& flags, const ScanSet* within,
                                     [[maybe_unused]] bool thirtyTwoAtATime) {
  return PlanesOneAtATime<kFlags...>(flags, within);
}

bool SortsThirtyTwoAtATime() {
  return false;
}
#endif

constexpr uint8_t kShowsAnt = kShowsSpecies1 | kShowsSpecies2;

// What a seer of `species` sees, sorted in the order of ScanContents: the planes of its kin and
// its enemies are those of its own species and the other, and the plane of ready mates is that of
// no flag unless `kReadyMate` asks for it. The species chooses the sort, so that the sort writes
// the contents where they are kept, rather than planes copied into place by species after it.
template <uint8_t kReadyMate>
std::array<ScanSet, 5> ShownTo(uint8_t species, const ScanFlags& flags, const ScanSet* seen,
                               bool thirtyTwoAtATime) {
  std::array<ScanSet, 5> shown =
      species == 2 ? Planes<kShowsEdible, kShowsCorpse, kShowsSpecies2, kShowsSpecies1, kReadyMate>(
                         flags, seen, thirtyTwoAtATime)
                   : Planes<kShowsEdible, kShowsCorpse, kShowsSpecies1, kShowsSpecies2, kReadyMate>(
                         flags, seen, thirtyTwoAtATime);
  if (species != 1 && species != 2) [[unlikely]] {
    // An ant of neither species would have no kin and every ant for an enemy.
    shown[ScanContents::kEnemies] |= shown[ScanContents::kKin];
    shown[ScanContents::kKin] = ScanSet{};
  }
  return shown;
}

}  // namespace

SightGrid::SightGrid(const MapCells& codes) : sortsThirtyTwoAtATime_(SortsThirtyTwoAtATime()) {
  byRow_.fill(kBlocksEntry);
  byColumn_.fill(kBlocksEntry);
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row)
      SetFlags(column, row, CodeFlags(CellOf(codes, column, row)));
  }
  FindUnshadowedPositions();
}

ScanSet SightGrid::WorkOutSeenCells(const ScanFlags& flags) const {
  ScanSet walls = Planes<kShowsWall>(flags, nullptr, sortsThirtyTwoAtATime_)[0];
  return Without(FirstCells(kScanCells), CastShadows(walls));
}

const ScanSet* SightGrid::KeptSeenFrom(int x, int y, const ScanFlags& flags) const {
  if ((unshadowedRows_[static_cast<std::size_t>(x - 1)] >> (y - 1) & 1) != 0) return nullptr;
  uint16_t place = seenPlace_[Position(x, y)];
  if (place == 0) place = KeepSeenCells(Position(x, y), WorkOutSeenCells(flags));
  return &KeptSeenCells(place);
}

uint16_t SightGrid::KeepSeenCells(std::size_t position, const ScanSet& seen) const {
  if (seenCount_ % kSetsPerPage == 0) seenPages_.push_back(console::AllocateBlock<SeenPage>());
  (*seenPages_.back())[seenCount_ % kSetsPerPage] = seen;
  seenPlace_[position] = static_cast<uint16_t>(++seenCount_);
  return seenPlace_[position];
}

const ScanSet& SightGrid::SeenFrom(int x, int y) const {
  static constexpr ScanSet kEveryCell = FirstCells(kScanCells);
  ScanFlags flags;
  CopyFlagsInScanOrder(x, y, flags);
  const ScanSet* kept = KeptSeenFrom(x, y, flags);
  return kept != nullptr ? *kept : kEveryCell;
}

ScanContents SightGrid::ContentsSeenFrom(int x, int y, uint8_t species, bool matesWanted) const {
  ScanFlags flags;
  CopyFlagsInScanOrder(x, y, flags);
  const ScanSet* seen = KeptSeenFrom(x, y, flags);
  // The eight neighbours are the first eight cells of the scan, taken at once.
  constexpr uint8_t kBlocking = kShowsWall | kShowsAnt;
  auto blocked =
      static_cast<uint8_t>(NonZeroBytes(LoadWord(flags.data()) & kBlocking * kEveryByte));
  // Most seers want no mate: their scans are not sorted for ready mates at all.
  return {matesWanted ? ShownTo<kShowsReadyMate>(species, flags, seen, sortsThirtyTwoAtATime_)
                      : ShownTo<0>(species, flags, seen, sortsThirtyTwoAtATime_),
          blocked};
}

bool SightGrid::SameCellsAs(const SightGrid& rebuilt) const {
  if (byRow_ != rebuilt.byRow_ || byColumn_ != rebuilt.byColumn_) return false;
  if (unshadowedRows_ != rebuilt.unshadowedRows_) return false;
  for (std::size_t cell = 0; cell < kCells; ++cell) {
    bool ant = (byRow_[cell] & (kShowsSpecies1 | kShowsSpecies2)) != 0;
    if (ant && seenAnts_[cell] != rebuilt.seenAnts_[cell]) return false;
  }
  return true;
}

bool SightGrid::SameSeenCellsAs(const SightGrid& rebuilt) const {
  for (int x = 1; x <= kColumns; ++x) {
    for (int y = 1; y <= kRows; ++y) {
      bool worked = seenPlace_[Position(x, y)] != 0;
      bool workedAnew = rebuilt.seenPlace_[Position(x, y)] != 0;
      if (!worked && !workedAnew) continue;
      if (SeenFrom(x, y).words != rebuilt.SeenFrom(x, y).words) return false;
    }
  }
  return true;
}

}  // namespace world
