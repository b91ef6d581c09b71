// A perception: the ring scan's cells sorted by what they show, as the grid's sight grid keeps
// them, and the evaluation of every seen cell that can change the ant.
#include <algorithm>
#include <array>
#include <bit>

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

// What the evaluation needs of each cell of the full ring scan, together: where its looks lie
// from the seer's in the sight grid, and its ring.
struct ScanPlace {
  int16_t looks;
  uint8_t ring;
  uint16_t toward;  // the directions a sighting there marks, one bit each by MarkIndex
};

constexpr std::array<ScanPlace, kScanCells> kPlaces = [] {
  std::array<ScanPlace, kScanCells> places{};
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    places[cell] = {static_cast<int16_t>(world::SightGrid::ScanRowOffset(cell)),
                    kFullRingScan[cell].ring, kDirectionsToward[kFullRingScan[cell].window]};
  }
  return places;
}();

// For each neighbour direction, by MarkIndex, the cells of the scan a sighting in which marks it,
// and those a sighting in which marks the direction away from it.
struct DirectionCells {
  std::array<ScanSet, 9> toward;
  std::array<ScanSet, 9> away;
};

constexpr DirectionCells kDirectionCells = [] {
  DirectionCells cells{};
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    uint8_t window = kFullRingScan[cell].window;
    for (std::size_t direction = 0; direction < 9; ++direction) {
      if (kDirectionsToward[window] >> direction & 1) Add(cells.toward[direction], cell);
      if (kDirectionsToward[world::OppositeWindow(window)] >> direction & 1) {
        Add(cells.away[direction], cell);
      }
    }
  }
  return cells;
}();

// The directions, one bit each by MarkIndex, that sightings in the cells of `set` mark.
uint64_t DirectionsMarked(const ScanSet& set, const std::array<ScanSet, 9>& cellsOf) {
  uint64_t directions = 0;
  for (std::size_t direction = 0; direction < cellsOf.size(); ++direction) {
    directions |= uint64_t{Meet(set, cellsOf[direction])} << direction;
  }
  return directions;
}

uint8_t FadedFear(uint8_t fear) {
  return fear <= 15 ? 0 : static_cast<uint8_t>(fear - 15);
}

// The best sighting so far as one number: its net score above the place of its cell counted from
// the end of the scan, so that the highest number is the highest score, and of equal scores the
// first in scan order, as the scan keeps it. A net score of 0 is no sighting.
using Sighting = uint16_t;

constexpr Sighting SightingOf(uint8_t net, std::size_t cell) {
  return static_cast<Sighting>(net << 8 | (kScanCells - 1 - cell));
}

constexpr uint8_t NetOf(Sighting sighting) {
  return static_cast<uint8_t>(sighting >> 8);
}

constexpr std::size_t CellOf(Sighting sighting) {
  return kScanCells - 1 - (sighting & 0xff);
}

// One evaluation pass over what the ant at `centre` (a row-major index of the sight grid) sees:
// the seer's age penalty, worked out once, and what the pass changes in the seer, kept apart
// from the ant until the pass ends: written to the ant at once, each change would be taken by
// the compiler for a change to any of its fields.
struct Evaluation {
  const world::SightGrid& sight;
  std::ptrdiff_t centre;
  uint8_t agePenalty;
  uint8_t fear;
  MarksWritten marks;
  Sighting best = 0;

  const world::AntLooks& Looks(const ScanPlace& place) const {
    return sight.LooksAt(centre + place.looks);
  }
  // No branch on whether the sighting is better: that follows no pattern.
  void Consider(uint8_t raw, std::size_t cell) {
    best = std::max(best, SightingOf(NetScore(raw, kPlaces[cell].ring, agePenalty), cell));
  }
};

// Food and corpses score alike and less with every ring, so the first of them is the best.
void ConsiderEdible(const ants::Ant& seer, const ScanSet& edible, Evaluation& pass) {
  std::size_t first = FirstCell(edible);
  if (first != kScanCells) pass.Consider(FoodScore(seer.energy()), first);
}

// Enemies and corpses in scan order, for the fear each adds to the fear of those before it.
// Gives the place in the scan from which on the seer is evaluated with a fear of 30 or more, or
// kScanCells: fear only grows, or falls from above 200 to 180, so once at 30 it stays there.
// Which of the two a cell holds follows no pattern a processor could predict, so nothing
// branches on it: a corpse counts as an enemy of score 0 for the target.
std::size_t FaceFearsome(const world::ScanContents& contents, Evaluation& pass) {
  uint8_t fear = pass.fear;
  std::size_t fearful = fear >= 30 ? 0 : kScanCells;
  Sighting best = pass.best;  // kept apart from the pass, as fear is, to stay in a register
  uint64_t towardEnemies = 0;
  for (std::size_t word = 0; word < contents.fearsome.words.size(); ++word) {
    for (uint64_t bits = contents.fearsome.words[word]; bits != 0; bits &= bits - 1) {
      std::size_t cell = 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
      const ScanPlace& place = kPlaces[cell];
      uint8_t enemyScore = pass.Looks(place).enemyScore;
      bool corpse = (contents.flags[cell] & world::kShowsCorpse) != 0;
      uint8_t raw = corpse ? 0 : enemyScore;
      fear = ClampedFear(static_cast<uint8_t>(fear + (corpse ? 10 : raw)));
      towardEnemies |= corpse ? 0 : place.toward;
      best = std::max(best, SightingOf(NetScore(raw, place.ring, pass.agePenalty), cell));
      // Taken at most once per perception, so the processor foresees it.
      if (fear >= 30 && fearful == kScanCells) [[unlikely]] {
        fearful = cell + 1;
      }
    }
  }
  pass.best = best;
  pass.fear = fear;
  pass.marks.bits |= towardEnemies << (16 * ants::MarkEnemy);
  return fearful;
}

// Kin: mates, ants to go toward while close and the seer unafraid, or ants to keep away from.
// Which of them a kin ant is follows no pattern a processor could predict, so they are told
// apart as sets of cells.
void FaceKin(const ants::Ant& seer, const world::ScanContents& contents, std::size_t fearful,
             Evaluation& pass) {
  const ScanSet& kin = contents.kin;
  ScanSet mates;
  if (MayMate(seer)) {
    ForEachCell(contents.readyKin, [&](std::size_t cell) {
      const world::AntLooks& looks = pass.Looks(kPlaces[cell]);
      if (looks.energy <= kPlaces[cell].ring) return;
      Add(mates, cell);
      pass.Consider(looks.mateScore, cell);
    });
  }
  constexpr ScanSet kNear = world::Rings(1, 2);
  constexpr ScanSet kOutermost = world::Rings(world::kVisionRadius, world::kVisionRadius);
  // A ready female keeps away from all her kin; the others go toward close kin while unafraid,
  // and keep away from the farthest.
  ScanSet others = Without(kin, mates);
  bool ready = seer.female() == 1;
  ScanSet toward = ready ? ScanSet{} : others & kNear & world::FirstCells(fearful);
  ScanSet away = ready ? others : others & kOutermost;
  uint64_t kinDirections = DirectionsMarked(toward, kDirectionCells.toward) |
                           DirectionsMarked(away, kDirectionCells.away);
  pass.marks.bits |= kinDirections << (16 * ants::MarkKin);
}

// The eight neighbours are the first eight cells of the scan.
void MarkBlockedNeighbours(const ScanSet& blocked, MarksWritten& marks) {
  const auto& scan = kFullRingScan;
#pragma GCC unroll 8
  for (std::size_t cell = 0; cell < 8; ++cell) {
    uint64_t mark = blocked.words[0] >> cell & 1;
    marks.bits |= mark << (16 * ants::MarkBlocked + ants::MarkIndex(scan[cell].dx, scan[cell].dy));
  }
}

}  // namespace

// The evaluation pass, kind by kind rather than cell by cell: what the next cell holds follows no
// pattern a processor could predict. The outcome is the scan's. An evaluation depends on those
// before it only through fear; the marks keep the lowest value written to them whatever the
// order, and the target is the first cell of the best score, which the cells' places settle.
// Fear is raised by enemies and corpses, taken in scan order, and read only by close kin.
Perception Perceive(const ants::Grid& grid, const ants::Ant& ant) {
  const world::SightGrid& sight = grid.Sight();
  world::ScanContents contents = sight.ContentsSeenFrom(ant.x, ant.y, ant.species, MayMate(ant));
  Evaluation pass{sight,
                  world::SightGrid::RowIndex(ant.x, ant.y),
                  AgePenalty(ant.age()),
                  FadedFear(ant.fear),
                  {}};  // no mark written yet
  ConsiderEdible(ant, contents.edible, pass);
  std::size_t fearful = FaceFearsome(contents, pass);
  FaceKin(ant, contents, fearful, pass);
  MarkBlockedNeighbours(contents.blockedNeighbours, pass.marks);
  Perception result;
  result.fear = pass.fear;
  result.marks = MarksOf(pass.marks);
  result.targetDistance = ant.targetDistance;
  if (NetOf(pass.best) == 0) return result;
  const ScanCell& target = kFullRingScan[CellOf(pass.best)];
  result.targetX = static_cast<uint8_t>(ant.x + target.dx);
  result.targetY = static_cast<uint8_t>(ant.y + target.dy);
  result.will = NetOf(pass.best);
  result.targetDistance = target.ring;
  return result;
}

}  // namespace perception
