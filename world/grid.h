// The grid of the world: the code of every cell and the ant that stands on it, changed only by
// MoveCell, which tells an observer what it changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/cells.h"

namespace world {

// Told of every cell a MoveCell changes, in the order it changes them: the source, then the
// destination. `species` is that of the ant now on the cell, 0 when the cell holds none.
class GridObserver {
 public:
  virtual void CellChanged(uint8_t column, uint8_t row, CellCode code, uint8_t species) = 0;

 protected:
  ~GridObserver() = default;
};

// `Occupant` is what stands on an ant cell; the grid only keeps a reference to it.
template <typename Occupant>
class Grid {
 public:
  explicit Grid(const MapCells& cells = EmptyCells()) : codes_(cells) {}
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;

  void SetObserver(GridObserver* observer) { observer_ = observer; }

  // The cell (column, row) of the grid, 1-based; the caller keeps it on the grid.
  CellCode Code(int column, int row) const { return CellOf(codes_, column, row); }
  const Occupant* AntAt(int column, int row) const { return ants_[Index(column)][Index(row)]; }
  Occupant* AntAt(int column, int row) { return ants_[Index(column)][Index(row)]; }
  const MapCells& Codes() const { return codes_; }

  // A cell that no ant may enter or be placed on: an ant, a wall, or a cell off the grid.
  bool Blocked(int column, int row) const {
    if (!OnGrid(column, row)) return true;
    CellCode code = Code(column, row);
    return code == kAnt || code == kWall;
  }

  // The source cell becomes empty and the destination takes `code`, and with it the source's ant
  // reference: in place, the cell takes the code and drops its reference.
  void MoveCell(uint8_t sourceColumn, uint8_t sourceRow, uint8_t destinationColumn,
                uint8_t destinationRow, CellCode code, uint8_t species) {
    Occupant* moving = AntAt(sourceColumn, sourceRow);
    CellOf(codes_, sourceColumn, sourceRow) = kEmpty;
    ants_[Index(sourceColumn)][Index(sourceRow)] = nullptr;
    if (observer_ != nullptr) observer_->CellChanged(sourceColumn, sourceRow, kEmpty, 0);
    CellOf(codes_, destinationColumn, destinationRow) = code;
    ants_[Index(destinationColumn)][Index(destinationRow)] =
        sourceColumn == destinationColumn && sourceRow == destinationRow ? nullptr : moving;
    if (observer_ != nullptr) {
      observer_->CellChanged(destinationColumn, destinationRow, code, species);
    }
  }

  // A new ant on (column, row): the cell changes as by a MoveCell in place to an ant.
  void PlaceAnt(uint8_t column, uint8_t row, Occupant& ant, uint8_t species) {
    MoveCell(column, row, column, row, kAnt, species);
    ants_[Index(column)][Index(row)] = &ant;
  }

 private:
  static constexpr std::size_t Index(int coordinate) {
    return static_cast<std::size_t>(coordinate - 1);
  }

  MapCells codes_;
  std::array<std::array<Occupant*, kRows>, kColumns> ants_{};
  GridObserver* observer_ = nullptr;
};

}  // namespace world
