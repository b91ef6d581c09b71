#include "ants/ant.h"

#include "console/console.h"
#include "world/world.h"

namespace ants {

std::unique_ptr<AntNode> Population;

Ant::Ant(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind)
    : x(column), y(row), female(sex), species(kind) {}

void Ant::AntDone() {
  world::MoveCell(x, y, x, y, world::kCorpse, world::kCorpseColour, world::kCorpseGlyph);
}

void SpawnAnt(uint8_t column, uint8_t row, uint8_t kind) {
  auto sex = static_cast<uint8_t>(console::RandomBelow(20) / 10);
  auto ant = console::AllocateBlock<Ant>(column, row, sex, kind);
  world::MoveCell(column, row, column, row, world::kAnt, world::SpeciesColour[kind],
                  world::kAntGlyph);
  world::AntAt(column, row) = ant.get();
  auto node = console::AllocateBlock<AntNode>();
  node->ant = std::move(ant);
  node->next = std::move(Population);
  Population = std::move(node);
}

void PopulateFromMap() {
  for (uint8_t row = 1; row <= world::kRows; ++row) {
    for (uint8_t column = 1; column <= world::kColumns; ++column) {
      if (world::MapCell(column, row) != world::kAnt) continue;
      auto kind = static_cast<uint8_t>(console::RandomBelow(2) + 1);
      SpawnAnt(column, row, kind);
    }
  }
}

void ReleasePopulation() {
  // Each node's next is taken before the node goes, so that a long list is released in a loop
  // rather than by a chain of nested destructors.
  while (Population) {
    std::unique_ptr<AntNode> node = std::move(Population);
    Population = std::move(node->next);
    console::ReleaseBlock(node->ant);
    console::ReleaseBlock(node);
  }
}

}  // namespace ants
