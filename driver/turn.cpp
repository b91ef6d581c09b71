/*
 * Runs one turn: a single pass over the population list, then the log's separator, the pause, the
 * food drop and the turn count. In the pass an ant with no energy is unlinked and released, and
 * any other perceives, is logged and then acts, so its record shows it before its action. The
 * cursors and food counters are shared variables, which the walk and the drop set afresh on entry.
 */
#include "console/console.h"
#include "driver/driver.h"
#include "world/world.h"

namespace driver {

ants::AntNode* ListCursor = nullptr;
ants::AntNode* ListPrevious = nullptr;
uint8_t FoodToPlace = 0;
uint8_t FoodFails = 0;
uint64_t TurnsRun = 0;

namespace {

// The node comes with its successor already moved out, so releasing it leaves the rest of the list
// alone.
void RemoveDeadAnt(std::unique_ptr<ants::AntNode> node) {
  node->ant->AntDone();
  console::ReleaseBlock(node->ant);
  console::ReleaseBlock(node);
}

// Newborns are pushed at the head while the walk is further down, so a dead node met before
// any ant has acted is always the head, and afterwards always the next of ListPrevious.
void WalkPopulation() {
  ListCursor = ants::Population.get();
  ListPrevious = nullptr;
  while (ListCursor != nullptr) {
    ants::Ant& ant = *ListCursor->ant;
    if (ant.energy == 0 && ListPrevious == nullptr) {
      std::unique_ptr<ants::AntNode> dead = std::move(ants::Population);
      ants::Population = std::move(dead->next);
      ListCursor = ants::Population.get();
      RemoveDeadAnt(std::move(dead));
    } else if (ant.energy == 0) {
      std::unique_ptr<ants::AntNode> dead = std::move(ListPrevious->next);
      ListPrevious->next = std::move(dead->next);
      RemoveDeadAnt(std::move(dead));
      ListCursor = ListPrevious->next.get();
    } else {
      ant.Perceive();
      LogAnt(ant);
      ant.AntAct();
      ListPrevious = ListCursor;
      ListCursor = ListCursor->next.get();
    }
  }
}

}  // namespace

void RunTurn() {
  WalkPopulation();
  LogTurnEnd();
  console::Pause(Settings.delayMilliseconds);
  DropFood();
  ++TurnsRun;
}

// The failure count runs on across a success, so eight failures, a success and one more failure
// place one item and give up the other. A drop takes 18 draws at most, even on a full map.
void DropFood() {
  FoodToPlace = 2;
  FoodFails = 0;
  if (!ants::Population) return;
  while (FoodToPlace > 0) {
    CursorX = static_cast<uint8_t>(console::RandomBelow(world::kColumns) + 1);
    CursorY = static_cast<uint8_t>(console::RandomBelow(world::kRows) + 1);
    if (world::MapCell(CursorX, CursorY) == world::kEmpty) {
      world::MapCell(CursorX, CursorY) = world::kFood;
      world::MoveCell(CursorX, CursorY, CursorX, CursorY, world::kFood, world::kFoodColour,
                      world::kFoodGlyph);
      --FoodToPlace;
    } else if (++FoodFails == 9) {
      --FoodToPlace;
      FoodFails = 0;
    }
  }
}

}  // namespace driver
