#include "ants/population.h"

#include "console/memory.h"

namespace ants {

Ant& Population::SpawnAnt(Grid& grid, world::Random& random, const Rules& rules, uint8_t column,
                          uint8_t row, uint8_t kind) {
  auto sex = static_cast<uint8_t>(random.RandomBelow(20) / 10);
  auto node = console::AllocateBlock<AntNode>(column, row, sex, kind,
                                              static_cast<uint8_t>(rules.start_energy));
  grid.PlaceAnt(column, row, node->ant, kind);
  node->next = std::move(head_);
  head_ = std::move(node);
  return head_->ant;
}

void Population::PopulateFromMap(Grid& grid, world::Random& random, const Rules& rules) {
  for (uint8_t row = 1; row <= world::kRows; ++row) {
    for (uint8_t column = 1; column <= world::kColumns; ++column) {
      if (grid.Code(column, row) != world::kAnt) continue;
      auto kind = static_cast<uint8_t>(random.RandomBelow(2) + 1);
      SpawnAnt(grid, random, rules, column, row, kind);
    }
  }
}

void Population::RemoveDead(Grid& grid, std::unique_ptr<AntNode> node) {
  node->ant.AntDone(grid);
  console::ReleaseBlock(node);
}

void Population::Release() {
  // Each node's next is taken before the node goes, so that a long list is released in a loop
  // rather than by a chain of nested destructors.
  while (head_) {
    std::unique_ptr<AntNode> node = std::move(head_);
    head_ = std::move(node->next);
    console::ReleaseBlock(node);
  }
}

}  // namespace ants
