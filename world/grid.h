// The grid of the world: the code of every cell and the ant that stands on it, changed only by
// MoveCell, which tells an observer what it changed, and what ants see of it, kept in step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/memory.h"
#include "world/cells.h"
#include "world/sight_grid.h"

namespace world {

// Told of every cell a MoveCell changes, in the order it changes them: the source, then the
// destination. `species` is that of the ant now on the cell, 0 when the cell holds none.
class GridObserver {
 public:
  virtual void CellChanged(uint8_t column, uint8_t row, CellCode code, uint8_t species) = 0;

 protected:
  ~GridObserver() = default;
};

// `Occupant` is what stands on an ant cell; the grid only keeps a reference to it, and asks
// `LooksOf(occupant)` what others see of it, a SeenAnt. Whatever changes that must be shown by
// ShowAnt.
template <typename Occupant>
class Grid {
 public:
  explicit Grid(const MapCells& cells = EmptyCells())
      : codes_(cells), sight_(console::AllocateBlock<SightGrid>(cells)) {}
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  void SetObserver(GridObserver* observer) { observer_ = observer; }
  // The grid of other cells, with no ants, as if made anew from them, in this one's storage.
  void Reset(const MapCells& cells) {
    codes_ = cells;
    ants_ = {};
    std::destroy_at(sight_.get());
    std::construct_at(sight_.get(), cells);
  }

  // The cell (column, row) of the grid, 1-based; the caller keeps it on the grid.
  CellCode Code(int column, int row) const { return CellOf(codes_, column, row); }
  const Occupant* AntAt(int column, int row) const { return ants_[Index(column)][Index(row)]; }
  Occupant* AntAt(int column, int row) { return ants_[Index(column)][Index(row)]; }
  const MapCells& Codes() const { return codes_; }
  const SightGrid& Sight() const { return *sight_; }

  // A cell that no ant may enter or be placed on: an ant, a wall, or a cell off the grid, within
  // the vision radius of it.
  bool Blocked(int column, int row) const {
    return (sight_->Flags(column, row) & kBlocksEntry) != 0;
  }

  // The source cell becomes empty and the destination takes `code`, and with it the source's ant
  // reference: in place, the cell takes the code and drops its reference.
  void MoveCell(uint8_t sourceColumn, uint8_t sourceRow, uint8_t destinationColumn,
                uint8_t destinationRow, CellCode code, uint8_t species) {
    Occupant* moving = AntAt(sourceColumn, sourceRow);
    bool wallsChange = Code(sourceColumn, sourceRow) == kWall ||
                       Code(destinationColumn, destinationRow) == kWall || code == kWall;
    SeenAnt seen = sight_->SeenAntAt(sourceColumn, sourceRow);
    CellOf(codes_, sourceColumn, sourceRow) = kEmpty;
    ants_[Index(sourceColumn)][Index(sourceRow)] = nullptr;
    sight_->SetFlags(sourceColumn, sourceRow, 0);
    if (observer_ != nullptr) observer_->CellChanged(sourceColumn, sourceRow, kEmpty, 0);
    bool inPlace = sourceColumn == destinationColumn && sourceRow == destinationRow;
    CellOf(codes_, destinationColumn, destinationRow) = code;
    ants_[Index(destinationColumn)][Index(destinationRow)] = inPlace ? nullptr : moving;
    // A moving ant takes its looks along, unchanged by the move.
    bool antShown = code == kAnt && !inPlace && moving != nullptr;
    if (antShown) {
      sight_->ShowAnt(destinationColumn, destinationRow, seen);
    } else {
      sight_->SetFlags(destinationColumn, destinationRow, CodeFlags(code));
    }
    if (wallsChange) sight_->WallsChanged();
    if (observer_ != nullptr) {
      observer_->CellChanged(destinationColumn, destinationRow, code, species);
    }
  }

  // The ant on the source steps to the destination, which no ant or wall is on, as a MoveCell
  // would carry it there, but what it looks like there is left to the ShowAnt that follows: the
  // ant's action changes its looks anyway, and shows them once it is over. Until then only the
  // sight grid's destination is out of date, which no step of the ant reads.
  void MoveAnt(uint8_t sourceColumn, uint8_t sourceRow, uint8_t destinationColumn,
               uint8_t destinationRow, uint8_t species) {
    Occupant*& source = ants_[Index(sourceColumn)][Index(sourceRow)];
    ants_[Index(destinationColumn)][Index(destinationRow)] = source;
    source = nullptr;
    CellOf(codes_, sourceColumn, sourceRow) = kEmpty;
    CellOf(codes_, destinationColumn, destinationRow) = kAnt;
    sight_->SetFlags(sourceColumn, sourceRow, 0);
    if (observer_ != nullptr) {
      observer_->CellChanged(sourceColumn, sourceRow, kEmpty, 0);
      observer_->CellChanged(destinationColumn, destinationRow, kAnt, species);
    }
  }

  // A new ant on (column, row): the cell changes as by a MoveCell in place to an ant.
  void PlaceAnt(uint8_t column, uint8_t row, Occupant& ant, uint8_t species) {
    MoveCell(column, row, column, row, kAnt, species);
    ants_[Index(column)][Index(row)] = &ant;
    ShowAnt(column, row);
  }

  // The ant on (column, row) has changed in what others see of it.
  void ShowAnt(int column, int row) { ShowAnt(column, row, *AntAt(column, row)); }
  void ShowAnt(int column, int row, const Occupant& ant) {
    sight_->ShowAnt(column, row, LooksOf(ant));
  }

  // What ants would see of the grid if it were worked out afresh from the cells and the ants.
  std::unique_ptr<SightGrid> RebuiltSight() const {
    auto rebuilt = std::make_unique<SightGrid>(codes_);
    for (int column = 1; column <= kColumns; ++column) {
      for (int row = 1; row <= kRows; ++row) {
        const Occupant* ant = AntAt(column, row);
        if (ant == nullptr || Code(column, row) != kAnt) continue;
        rebuilt->ShowAnt(column, row, LooksOf(*ant));
      }
    }
    return rebuilt;
  }

 private:
  static constexpr std::size_t Index(int coordinate) {
    return static_cast<std::size_t>(coordinate - 1);
  }

  MapCells codes_;
  std::array<std::array<Occupant*, kRows>, kColumns> ants_{};
  std::unique_ptr<SightGrid> sight_;
  GridObserver* observer_ = nullptr;
};

}  // namespace world
