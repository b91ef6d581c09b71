#include "ants/ant.h"

namespace ants {

Ant::Ant(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind)
    : x(column), y(row), female(sex), species(kind) {}

void Ant::AntDone(Grid& grid) const {
  grid.MoveCell(x, y, x, y, world::kCorpse, 0);
}

}  // namespace ants
