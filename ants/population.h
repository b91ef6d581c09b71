// The population: every ant of a world, newest first, in the order the ants act each turn.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "ants/ant.h"

namespace ants {

// An ant and the link to the next, in one block: an ant lives exactly as long as its node.
struct AntNode {
  AntNode(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind, uint8_t energy)
      : ant(column, row, sex, kind, energy) {}

  Ant ant;
  AntNode* next = nullptr;
};

class Population {
 public:
  Population() = default;
  Population(const Population&) = delete;
  Population& operator=(const Population&) = delete;
  ~Population() { Release(); }

  // A new ant on (column, row), pushed at the head of the list; its sex is drawn.
  Ant& SpawnAnt(Grid& grid, world::Random& random, const Rules& rules, uint8_t column, uint8_t row,
                uint8_t kind);
  // An ant for every ant cell of the grid, row by row, each of a species drawn at random.
  void PopulateFromMap(Grid& grid, world::Random& random, const Rules& rules);

  // The walk of a turn from the head: a dead ant (energy 0) is unlinked where the walk meets it,
  // left as a corpse and released; every other ant is handed to `act`. Ants born on the way are
  // pushed at the head, behind the walk, and first met by the next one.
  template <typename Act>
  void Walk(Grid& grid, Act act);

  const AntNode* Head() const { return head_; }
  AntNode* Head() { return head_; }
  bool Empty() const { return head_ == nullptr; }
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const AntNode* node = head_; node != nullptr; node = node->next) visit(node->ant);
  }

  // Ends every ant without corpses; their storage is kept for the ants of another run.
  void Clear();
  // The same, and the storage goes too.
  void Release();

 private:
  // Nodes are taken from blocks of this many, which the population keeps until it is released:
  // an ant's birth and death cost no allocation once the population has been as large before.
  static constexpr std::size_t kNodesPerBlock = 256;
  struct alignas(AntNode) NodeRoom {
    std::array<std::byte, sizeof(AntNode)> bytes;
  };
  using NodeBlock = std::array<NodeRoom, kNodesPerBlock>;

  AntNode* NewNode(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind, uint8_t energy);
  void FreeNode(AntNode* node);
  void RemoveDead(Grid& grid, AntNode* node);

  AntNode* head_ = nullptr;
  // Nodes of ants that died, linked by their next, each unusable until it is taken again.
  AntNode* free_ = nullptr;
  std::vector<std::unique_ptr<NodeBlock>> blocks_;
  // Nodes of the last block never taken yet begin here.
  std::size_t untaken_ = kNodesPerBlock;
};

// A world: the grid and the ants that stand on it.
struct World {
  explicit World(const world::MapCells& cells = world::EmptyCells()) : grid(cells) {}
  // The world of other cells, with no ants yet, in the storage of this one.
  void Reset(const world::MapCells& cells) {
    population.Clear();
    grid.Reset(cells);
  }

  Grid grid;
  Population population;
};

template <typename Act>
void Population::Walk(Grid& grid, Act act) {
  AntNode* previous = nullptr;
  AntNode* cursor = head_;
  while (cursor != nullptr) {
    if (cursor->ant.energy() == 0) {
      // Newborns are pushed at the head only once an ant has acted, so a dead ant met before
      // that is always the head, and afterwards always the next of the previous ant.
      AntNode*& link = previous == nullptr ? head_ : previous->next;
      link = cursor->next;
      RemoveDead(grid, cursor);
      cursor = link;
    } else {
      act(cursor->ant);
      previous = cursor;
      cursor = cursor->next;
    }
  }
}

}  // namespace ants
