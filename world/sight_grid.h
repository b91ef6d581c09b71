// What ants see of the grid, kept up to date beside it: a flag byte per cell saying what the cell
// shows, the payload of the ant on it (what onlookers make of it), and, per position, the cells no
// wall hides. The Grid is its only writer. A perception reads its ring scan from here in 28 short
// copies instead of cell by cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/cells.h"
#include "world/vision.h"

namespace world {

// What a cell shows to an ant that sees it, one bit each; an empty cell, or one off the grid,
// shows nothing.
inline constexpr uint8_t kShowsWall = 1 << 0;
inline constexpr uint8_t kShowsEdible = 1 << 1;  // food or a corpse
inline constexpr uint8_t kShowsCorpse = 1 << 2;
inline constexpr uint8_t kShowsSpecies1 = 1 << 3;
inline constexpr uint8_t kShowsSpecies2 = 1 << 4;
inline constexpr uint8_t kShowsReadyMate = 1 << 5;  // a female that a male near 20 may mate
// Not shown to a seer, but read by a step: a wall, an ant, or a cell off the grid, which no ant
// may enter.
inline constexpr uint8_t kBlocksEntry = 1 << 6;

// The bit of an ant of that species; no other species than 1 and 2 lives.
constexpr uint8_t SpeciesFlag(uint8_t species) {
  return species == 1 ? kShowsSpecies1 : (species == 2 ? kShowsSpecies2 : 0);
}

// What a cell's code alone shows; an ant cell shows what its ant looks like (SeenAnt).
constexpr uint8_t CodeFlags(CellCode code) {
  switch (code) {
    case kWall:
      return kShowsWall | kBlocksEntry;
    case kAnt:
      return kBlocksEntry;
    case kFood:
      return kShowsEdible;
    case kCorpse:
      return kShowsEdible | kShowsCorpse;
    default:
      return 0;
  }
}

// What others see of an ant: the flags its cell shows (species, ready mate), then a payload of
// three bytes that whoever owns the ants fills in with what those who see an ant make of it, kept
// per ant cell so that a scan finds it without visiting the ant. The grid moves the payload along
// with its ant and never reads it. The bytes are fields of their own, not an array, so that a
// SeenAnt stays one word to the compiler.
struct SeenAnt {
  uint8_t flags = 0;
  uint8_t payload1 = 0;
  uint8_t payload2 = 0;
  uint8_t payload3 = 0;

  bool operator==(const SeenAnt&) const = default;
};

// The cells of one position's ring scan by what they show to an ant of a given species, each set
// holding only the cells that no wall hides: bit i of a set is cell i of the full ring scan. The
// sets are kept as the sort of the scan leaves them, in place, and read through the functions.
struct ScanContents {
  static constexpr std::size_t kEdible = 0;
  static constexpr std::size_t kCorpses = 1;
  static constexpr std::size_t kKin = 2;
  static constexpr std::size_t kEnemies = 3;
  static constexpr std::size_t kReadyMates = 4;  // of either species, when asked for
  std::array<ScanSet, 5> shown;
  // The walls and ants among the eight neighbours, the first eight cells of the scan: bit i for
  // cell i.
  uint8_t blockedNeighbours;

  const ScanSet& edible() const { return shown[kEdible]; }
  const ScanSet& corpses() const { return shown[kCorpses]; }
  const ScanSet& kin() const { return shown[kKin]; }
  // Enemies and corpses.
  ScanSet fearsome() const { return shown[kEnemies] | shown[kCorpses]; }
  // Ready mates among the kin, when asked for.
  ScanSet readyKin() const { return shown[kKin] & shown[kReadyMates]; }
};

class SightGrid {
 public:
  // A margin of empty cells as wide as the vision radius lies around the grid, so that a window
  // reaching off the grid reads empty cells there; they block entry, as no ant may leave the
  // grid.
  static constexpr int kMargin = kVisionRadius;
  static constexpr int kRowLength = kColumns + 2 * kMargin;
  static constexpr int kColumnLength = kRows + 2 * kMargin;
  static constexpr std::size_t kCells = std::size_t{kRowLength} * kColumnLength;

  // The flags of the cell codes; ants show nothing until ShowAnt.
  explicit SightGrid(const MapCells& codes);
  SightGrid(const SightGrid&) = delete;
  SightGrid& operator=(const SightGrid&) = delete;

  // (column, row) is a cell of the grid or of the margin.
  uint8_t Flags(int column, int row) const { return byRow_[Cell(column, row)]; }
  // What others see of the ant on (column, row), an ant cell.
  const SeenAnt& SeenAntAt(int column, int row) const { return seenAnts_[Cell(column, row)]; }
  void SetFlags(int column, int row, uint8_t flags) {
    byRow_[Cell(column, row)] = flags;
    byColumn_[ColumnIndex(column, row)] = flags;
  }
  // An ant cell shows what its ant looks like, and blocks entry.
  void ShowAnt(int column, int row, const SeenAnt& ant) {
    seenAnts_[Cell(column, row)] = ant;
    SetFlags(column, row, ant.flags | kBlocksEntry);
  }
  // After a wall comes or goes: every position's seen cells are worked out anew.
  void WallsChanged();

  // The cells of the ring scan around (x, y) that no wall hides, cells off the grid included, as
  // far as they can show anything: every cell where no wall lies within sight but those of a
  // walled frame, else worked out on first use and kept, since only walls decide it.
  const ScanSet& SeenFrom(int x, int y) const;
  // What the ring scan around (x, y) shows to an ant of `species`; its ready kin only when
  // `matesWanted`.
  ScanContents ContentsSeenFrom(int x, int y, uint8_t species, bool matesWanted) const;
  // What others see of the ant on the cell at `index` in the row-major layout: RowIndex of a
  // cell, or that of a position plus ScanRowOffset of a cell of its ring scan.
  const SeenAnt& SeenAntAt(std::ptrdiff_t index) const {
    return seenAnts_[static_cast<std::size_t>(index)];
  }
  // The flags of the cell at `index` in the row-major layout, a cell of the margin included.
  uint8_t FlagsAt(std::ptrdiff_t index) const { return byRow_[static_cast<std::size_t>(index)]; }
  // The flags from that cell on along its row, to be read as a word: at least eight bytes.
  const uint8_t& FlagsFrom(std::ptrdiff_t index) const {
    return byRow_[static_cast<std::size_t>(index)];
  }
  static constexpr std::ptrdiff_t RowIndex(int column, int row) {
    return (row - 1 + kMargin) * kRowLength + (column - 1 + kMargin);
  }
  // How far the cell (dx, dy) from a position lies from it in the row-major layout.
  static constexpr std::ptrdiff_t RowOffset(int dx, int dy) { return dy * kRowLength + dx; }
  static constexpr std::ptrdiff_t ScanRowOffset(std::size_t cell) {
    return RowOffset(kFullRingScan[cell].dx, kFullRingScan[cell].dy);
  }

  // Whether a rebuilt view (from the same cells and ants) says the same as this one. The first
  // compares the flags, what others see of every ant and which positions no wall hides anything
  // from; the second every position's seen cells that either has worked out.
  bool SameCellsAs(const SightGrid& rebuilt) const;
  bool SameSeenCellsAs(const SightGrid& rebuilt) const;

 private:
  static constexpr std::size_t Cell(int column, int row) {
    return static_cast<std::size_t>(RowIndex(column, row));
  }
  static constexpr std::size_t ColumnIndex(int column, int row) {
    return static_cast<std::size_t>((column - 1 + kMargin) * kColumnLength + (row - 1 + kMargin));
  }
  static constexpr std::size_t kPositions = std::size_t{kColumns} * kRows;
  static constexpr std::size_t Position(int x, int y) {
    return static_cast<std::size_t>((x - 1) * kRows + (y - 1));
  }

  // A 16-byte copy may run past the last cell.
  static constexpr std::size_t kSlack = 16;
  using FlagCells = std::array<uint8_t, kCells + kSlack>;

  static constexpr std::size_t kSetsPerPage = 4096 / sizeof(ScanSet);
  using SeenPage = std::array<ScanSet, kSetsPerPage>;
  static_assert(kPositions < UINT16_MAX);

  void CopyFlagsInScanOrder(int x, int y, ScanFlags& inOrder) const;
  // The seen cells of a position, given what its ring scan shows.
  ScanSet WorkOutSeenCells(const ScanFlags& flags) const;
  // The seen cells kept for a position, given what its ring scan shows, or nullptr where no wall
  // hides anything that could show.
  const ScanSet* KeptSeenFrom(int x, int y, const ScanFlags& flags) const;
  // Keeps a position's seen cells and gives the place they are kept at, plus 1.
  uint16_t KeepSeenCells(std::size_t position, const ScanSet& seen) const;
  const ScanSet& KeptSeenCells(uint16_t place) const {
    return (*seenPages_[(place - 1u) / kSetsPerPage])[(place - 1u) % kSetsPerPage];
  }

  // Whether every cell of the grid's outer rows and columns is a wall.
  bool FrameIsWalled() const;
  // The rows of the column's walls, bit row - 1 for a row.
  uint64_t WallRows(int column) const;
  void FindUnshadowedPositions();

  // Whether this processor sorts a scan's flags thirty-two at a time.
  bool sortsThirtyTwoAtATime_;
  FlagCells byRow_{};
  FlagCells byColumn_{};
  // By column, bit y - 1 for row y: no wall in the window around the position hides a cell that
  // could show anything. A word a column, so that they are found a column at a time.
  std::array<uint64_t, kColumns> unshadowedRows_{};
  std::array<SeenAnt, kCells> seenAnts_{};
  // The seen cells worked out so far, a page of sets at a time in the order they were worked
  // out, so that a run touches only as much memory as the positions its ants stood on. By
  // Position: the set's place plus 1, or 0 for a position not worked out yet.
  mutable std::array<uint16_t, kPositions> seenPlace_{};
  mutable std::vector<std::unique_ptr<SeenPage>> seenPages_;
  mutable std::size_t seenCount_ = 0;
};

}  // namespace world
