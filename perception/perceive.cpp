// A perception: the ring scan's cells sorted by what they show, as the grid's sight grid keeps
// them, and the evaluation of every seen cell that can change the ant.
#include "perception/marks.h"
#include "perception/perception.h"
#include "perception/scores.h"
#include "world/sight_grid.h"
#include "world/vision.h"

namespace perception {
namespace {

using world::kFullRingScan;
using world::kScanCells;
using world::ScanCell;
using world::ScanSet;

uint8_t FadedFear(uint8_t fear) {
  return fear <= 15 ? 0 : static_cast<uint8_t>(fear - 15);
}

// The best sighting so far. The scan keeps the first of equal scores, so a later cell takes the
// target only with a higher score, an earlier one with an equal score too.
struct Sighting {
  uint8_t net = 0;
  std::size_t cell = kScanCells;
};

void Consider(Sighting& best, uint8_t net, std::size_t cell) {
  if (net > best.net || (net == best.net && net != 0 && cell < best.cell)) best = {net, cell};
}

// One evaluation pass over what the ant at `centre` (a row-major index of the sight grid) sees:
// the seer's age penalty, worked out once, and what the pass changes in the seer, kept apart
// from the ant until the pass ends: written to the ant at once, each change would be taken by
// the compiler for a change to any of its fields.
struct Evaluation {
  const world::SightGrid& sight;
  std::size_t centre;
  uint8_t agePenalty;
  uint8_t fear;
  MarksWritten marks;
  Sighting best;

  const world::AntLooks& Looks(std::size_t cell) const { return sight.LooksInScan(centre, cell); }
};

// Food and corpses score alike and less with every ring, so the first of them is the best.
void ConsiderEdible(const ants::Ant& seer, const ScanSet& edible, Evaluation& pass) {
  std::size_t first = FirstCell(edible);
  if (first == kScanCells) return;
  uint8_t raw = FoodScore(seer.energy());
  Consider(pass.best, NetScore(raw, kFullRingScan[first].ring, pass.agePenalty), first);
}

// Enemies and corpses in scan order, for the fear each adds to the fear of those before it.
// Gives the place in the scan from which on the seer is evaluated with a fear of 30 or more, or
// kScanCells: fear only grows, or falls from above 200 to 180, so once at 30 it stays there.
// Which of the two a cell holds follows no pattern a processor could predict, so nothing
// branches on it: a corpse counts as an enemy of score 0 for the target and the marks.
std::size_t FaceFearsome(const ScanSet& enemies, const ScanSet& corpses, Evaluation& pass) {
  const auto& scan = kFullRingScan;
  uint8_t fear = pass.fear;
  std::size_t fearful = fear >= 30 ? 0 : kScanCells;
  ForEachCell(enemies | corpses, [&](std::size_t cell) {
    const ScanCell& seen = scan[cell];
    bool corpse = Contains(corpses, cell);
    uint8_t raw = corpse ? 0 : pass.Looks(cell).enemyScore;
    fear = ClampedFear(static_cast<uint8_t>(fear + (corpse ? 10 : raw)));
    MarkDirections(pass.marks, seen.window, corpse ? ants::MarkNone : ants::MarkEnemy);
    Consider(pass.best, NetScore(raw, seen.ring, pass.agePenalty), cell);
    if (fear >= 30 && fearful == kScanCells) fearful = cell + 1;
  });
  pass.fear = fear;
  return fearful;
}

// Kin: mates, ants to go toward while close and the seer unafraid, or ants to keep away from.
// Which of them a kin ant is follows no pattern a processor could predict, so they are told
// apart as sets of cells.
void FaceKin(const ants::Ant& seer, const ScanSet& kin, const ScanSet& readyFemales,
             std::size_t fearful, Evaluation& pass) {
  const auto& scan = kFullRingScan;
  ScanSet mates;
  if (MayMate(seer)) {
    mates = Select(kin & readyFemales,
                   [&](std::size_t cell) { return pass.Looks(cell).energy > scan[cell].ring; });
  }
  ForEachCell(mates, [&](std::size_t cell) {
    Consider(pass.best, NetScore(pass.Looks(cell).mateScore, scan[cell].ring, pass.agePenalty),
             cell);
  });
  constexpr ScanSet kNear = world::Rings(1, 2);
  constexpr ScanSet kOutermost = world::Rings(world::kVisionRadius, world::kVisionRadius);
  // A ready female keeps away from all her kin; the others go toward close kin while unafraid,
  // and keep away from the farthest.
  ScanSet others = Without(kin, mates);
  bool ready = seer.female() == 1;
  ScanSet toward = ready ? ScanSet{} : others & kNear & world::FirstCells(fearful);
  ScanSet away = ready ? others : others & kOutermost;
  ForEachCell(toward, [&](std::size_t cell) {
    MarkDirections(pass.marks, scan[cell].window, ants::MarkKin);
  });
  ForEachCell(away, [&](std::size_t cell) {
    MarkDirections(pass.marks, world::OppositeWindow(scan[cell].window), ants::MarkKin);
  });
}

void MarkBlockedNeighbours(const ScanSet& blocked, MarksWritten& marks) {
  const auto& scan = kFullRingScan;
  ForEachCell(blocked, [&](std::size_t cell) {
    MarkBlocked(marks, ants::MarkIndex(scan[cell].dx, scan[cell].dy));
  });
}

}  // namespace

// The evaluation pass, kind by kind rather than cell by cell: what the next cell holds follows no
// pattern a processor could predict. The outcome is the scan's. An evaluation depends on those
// before it only through fear; the marks keep the lowest value written to them whatever the
// order, and the target is the first cell of the best score, which the cells' places settle.
// Fear is raised by enemies and corpses, taken in scan order, and read only by close kin.
Perception Perceive(const ants::Grid& grid, const ants::Ant& ant) {
  const world::SightGrid& sight = grid.Sight();
  world::ScanContents contents = sight.ContentsSeenFrom(ant.x, ant.y);
  Evaluation pass{sight,
                  world::SightGrid::RowIndex(ant.x, ant.y),
                  AgePenalty(ant.age()),
                  FadedFear(ant.fear),
                  {},
                  {}};  // no mark written yet
  const ScanSet& kin = contents.species[ant.species];
  const ScanSet& enemies = contents.species[ant.species == 1 ? 2 : 1];
  ConsiderEdible(ant, contents.edible, pass);
  std::size_t fearful = FaceFearsome(enemies, contents.corpses, pass);
  FaceKin(ant, kin, contents.readyMates, fearful, pass);
  MarkBlockedNeighbours(contents.blockedNeighbours, pass.marks);
  Perception result;
  result.fear = pass.fear;
  result.marks = MarksOf(pass.marks);
  result.targetDistance = ant.targetDistance;
  if (pass.best.net == 0) return result;
  const ScanCell& target = kFullRingScan[pass.best.cell];
  result.targetX = static_cast<uint8_t>(ant.x + target.dx);
  result.targetY = static_cast<uint8_t>(ant.y + target.dy);
  result.will = pass.best.net;
  result.targetDistance = target.ring;
  return result;
}

}  // namespace perception
