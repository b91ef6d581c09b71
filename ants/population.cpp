/*
 * Supplies the nodes of the ants and links them through the same next field into two lists, the
 * living from head_ and the freed from free_. A new ant takes a freed node first, then untaken
 * room in the last block, and only then a new block. Blocks are held by pointer, so a node keeps
 * its address until Release.
 */
#include "ants/population.h"

#include <sanitizer/asan_interface.h>

#include <memory>
#include <type_traits>

#include "console/memory.h"

namespace ants {

// Nodes are reused without running a destructor.
static_assert(std::is_trivially_destructible_v<AntNode>);

Ant& Population::SpawnAnt(Grid& grid, world::Random& random, const Rules& rules, uint8_t column,
                          uint8_t row, uint8_t kind) {
  auto sex = static_cast<uint8_t>(random.RandomBelow(20) / 10);
  AntNode* node = NewNode(column, row, sex, kind, static_cast<uint8_t>(rules.start_energy));
  grid.PlaceAnt(column, row, node->ant, kind);
  node->next = head_;
  head_ = node;
  return node->ant;
}

// Each spawn pushes at the head, so the ant of the last cell scanned acts first.
void Population::PopulateFromMap(Grid& grid, world::Random& random, const Rules& rules) {
  for (uint8_t row = 1; row <= world::kRows; ++row) {
    for (uint8_t column = 1; column <= world::kColumns; ++column) {
      if (grid.Code(column, row) != world::kAnt) continue;
      auto kind = static_cast<uint8_t>(random.RandomBelow(2) + 1);
      SpawnAnt(grid, random, rules, column, row, kind);
    }
  }
}

// Under AddressSanitizer a free node, and a block's room not taken yet, are poisoned, so that an
// ant used after its death is reported as it would be in memory of its own.
AntNode* Population::NewNode(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind,
                             uint8_t energy) {
  void* room = free_;
  if (room != nullptr) {
    // The link to the next free node lies inside the poisoned node, so this must come before
    // free_->next is read.
    ASAN_UNPOISON_MEMORY_REGION(room, sizeof(AntNode));
    free_ = free_->next;
  } else {
    if (untaken_ == kNodesPerBlock) {
      blocks_.push_back(console::AllocateBlock<NodeBlock>());
      ASAN_POISON_MEMORY_REGION(blocks_.back().get(), sizeof(NodeBlock));
      untaken_ = 0;
    }
    room = &(*blocks_.back())[untaken_++];
    ASAN_UNPOISON_MEMORY_REGION(room, sizeof(AntNode));
  }
  return std::construct_at(static_cast<AntNode*>(room), column, row, sex, kind, energy);
}

void Population::FreeNode(AntNode* node) {
  node->next = free_;
  free_ = node;
  ASAN_POISON_MEMORY_REGION(node, sizeof(AntNode));
}

// The node must already be unlinked, since FreeNode overwrites its next; AntDone runs first, while
// the ant may still be used.
void Population::RemoveDead(Grid& grid, AntNode* node) {
  node->ant.AntDone(grid);
  FreeNode(node);
}

void Population::Clear() {
  while (head_ != nullptr) {
    AntNode* node = head_;
    head_ = node->next;
    FreeNode(node);
  }
}

void Population::Release() {
  head_ = nullptr;
  free_ = nullptr;
  for (std::unique_ptr<NodeBlock>& block : blocks_) {
    ASAN_UNPOISON_MEMORY_REGION(block.get(), sizeof(NodeBlock));
  }
  blocks_.clear();
  blocks_.shrink_to_fit();
  // Counts as a full last block, so the next NewNode allocates one instead of reaching into the
  // empty blocks_.
  untaken_ = kNodesPerBlock;
}

}  // namespace ants
