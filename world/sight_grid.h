// What ants see of the grid, kept up to date beside it: a flag byte per cell saying what the cell
// shows, what an onlooker makes of the ant on it, and, per position, the cells no wall hides.
// The Grid is its only writer. A perception reads its ring scan from here in 28 short copies
// instead of cell by cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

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

// The bit of an ant of that species; no other species than 1 and 2 lives.
constexpr uint8_t SpeciesFlag(uint8_t species) {
  return species == 1 ? kShowsSpecies1 : (species == 2 ? kShowsSpecies2 : 0);
}

// What a cell's code alone shows; an ant cell shows what its ant looks like (AntLooks).
constexpr uint8_t CodeFlags(CellCode code) {
  switch (code) {
    case kWall:
      return kShowsWall;
    case kFood:
      return kShowsEdible;
    case kCorpse:
      return kShowsEdible | kShowsCorpse;
    default:
      return 0;
  }
}

// What onlookers make of an ant: its flags (species, ready mate), its worth as an enemy and as a
// mate, and its energy, which decides how far away a ready mate still counts.
struct AntLooks {
  uint8_t flags = 0;
  uint8_t enemyScore = 0;
  uint8_t mateScore = 0;
  uint8_t energy = 0;

  bool operator==(const AntLooks&) const = default;
};

// The cells of one position's ring scan by what they show, each set holding only the cells that
// no wall hides: bit i of a set is cell i of the full ring scan.
struct ScanContents {
  ScanSet seen;
  ScanSet edible;
  ScanSet corpses;
  std::array<ScanSet, 3> species;  // by species 1..2
  ScanSet readyMates;
  ScanSet blockedNeighbours;  // walls and ants among the eight neighbours
};

class SightGrid {
 public:
  // A margin of empty cells as wide as the vision radius lies around the grid, so that a window
  // reaching off the grid reads empty cells there.
  static constexpr int kMargin = kVisionRadius;
  static constexpr int kRowLength = kColumns + 2 * kMargin;
  static constexpr int kColumnLength = kRows + 2 * kMargin;
  static constexpr std::size_t kCells = std::size_t{kRowLength} * kColumnLength;

  // The flags of the cell codes; ants show nothing until ShowAnt.
  explicit SightGrid(const MapCells& codes);
  SightGrid(const SightGrid&) = delete;
  SightGrid& operator=(const SightGrid&) = delete;

  // (column, row) is a cell of the grid.
  uint8_t Flags(int column, int row) const { return byRow_[RowIndex(column, row)]; }
  const AntLooks& Looks(int column, int row) const { return looks_[RowIndex(column, row)]; }
  void SetFlags(int column, int row, uint8_t flags) {
    byRow_[RowIndex(column, row)] = flags;
    byColumn_[ColumnIndex(column, row)] = flags;
  }
  void SetLooks(int column, int row, const AntLooks& looks) {
    looks_[RowIndex(column, row)] = looks;
  }
  // Every position's seen cells are worked out anew on their next use.
  void ForgetSeenCells() { seen_.reset(); }

  // The cells of the ring scan around (x, y) that no wall hides, cells off the grid included:
  // worked out on first use and kept, since only walls decide it.
  const ScanSet& SeenFrom(int x, int y) const;
  // What the ring scan around (x, y) shows.
  ScanContents ContentsSeenFrom(int x, int y) const;
  // What the ant on cell `cell` of the ring scan around (x, y) looks like, given RowIndex(x, y).
  const AntLooks& LooksInScan(std::size_t center, std::size_t cell) const {
    return looks_[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(center) +
                                           kScanRowOffsets[cell])];
  }
  static constexpr std::size_t RowIndex(int column, int row) {
    return static_cast<std::size_t>((row - 1 + kMargin) * kRowLength + (column - 1 + kMargin));
  }

  // Whether a rebuilt view (from the same cells and ants) says the same as this one. The first
  // compares the flags and the looks of every ant; the second every position's seen cells that
  // either has worked out.
  bool SameCellsAs(const SightGrid& rebuilt) const;
  bool SameSeenCellsAs(const SightGrid& rebuilt) const;

 private:
  static constexpr std::size_t ColumnIndex(int column, int row) {
    return static_cast<std::size_t>((column - 1 + kMargin) * kColumnLength + (row - 1 + kMargin));
  }
  static constexpr std::size_t kPositions = std::size_t{kColumns} * kRows;
  static constexpr std::size_t Position(int x, int y) {
    return static_cast<std::size_t>((x - 1) * kRows + (y - 1));
  }

  // Where the cells of the full ring scan lie from the centre in the row-major layout.
  static constexpr std::array<std::ptrdiff_t, kScanCells> kScanRowOffsets = [] {
    std::array<std::ptrdiff_t, kScanCells> offsets{};
    for (std::size_t cell = 0; cell < kScanCells; ++cell) {
      offsets[cell] = kFullRingScan[cell].dy * kRowLength + kFullRingScan[cell].dx;
    }
    return offsets;
  }();

  // A 16-byte copy may run past the last cell.
  static constexpr std::size_t kSlack = 16;
  using FlagCells = std::array<uint8_t, kCells + kSlack>;
  using ScanFlags = std::array<uint8_t, kScanCells + kSlack>;

  ScanFlags FlagsInScanOrder(int x, int y) const;
  ScanSet WorkOutSeenCells(int x, int y) const;

  FlagCells byRow_{};
  FlagCells byColumn_{};
  std::array<AntLooks, kCells> looks_{};
  // By Position; a set of no cells stands for one not worked out yet: every seen set holds the
  // first ring, which no wall hides.
  mutable std::unique_ptr<std::array<ScanSet, kPositions>> seen_;
};

}  // namespace world
