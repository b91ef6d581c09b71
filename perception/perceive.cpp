// A perception: the window read once into sets of cells by what they hold, the wall shadows,
// and the evaluation of every seen cell that can change the ant.
#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "perception/marks.h"
#include "perception/perception.h"
#include "perception/scores.h"
#include "world/vision.h"
#include "world/window_tables.h"

namespace perception {

using namespace world;
namespace {

// The codes of the window's cells, laid out as the VisionWindow is. A cell off the grid reads
// as empty: the ring scan never visits it, and an empty cell does nothing in either pass.
using WindowCodes = std::array<world::CellCode, kWindowCells>;

WindowCodes ReadWindow(const ants::Grid& grid, uint8_t x, uint8_t y) {
  WindowCodes codes;
  codes.fill(world::kEmpty);
  int topDy = std::max(-kVisionRadius, 1 - y);
  int bottomDy = std::min(kVisionRadius, world::kRows - y);
  for (int dx = std::max(-kVisionRadius, 1 - x); dx <= std::min(kVisionRadius, world::kColumns - x);
       ++dx) {
    // The map keeps each column's cells together, as the window does. Away from the top and
    // bottom rows a whole column is copied, in a copy of fixed length.
    const world::CellCode* column = &grid.Codes()[static_cast<std::size_t>(x + dx - 1)]
                                                 [static_cast<std::size_t>(y + topDy - 1)];
    world::CellCode* into = &codes[WindowIndex(dx, topDy)];
    if (bottomDy - topDy == 2 * kVisionRadius) {
      std::copy_n(column, 2 * kVisionRadius + 1, into);
    } else {
      std::copy(column, column + (bottomDy - topDy + 1), into);
    }
  }
  return codes;
}

// The cells of the scan by what they hold.
struct WindowContents {
  ScanSet walls;
  ScanSet ants;
  ScanSet edible;  // food and corpses
  ScanSet corpses;
};

// The codes of the full ring scan's cells, in scan order.
using ScanCodes = std::array<world::CellCode, kScanCells>;

ScanCodes CodesInScanOrder(const WindowCodes& codes) {
  ScanCodes inOrder;
  // Unrolled, the window place of every cell is a constant of the code.
#pragma GCC unroll 224
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    inOrder[cell] = codes[kFullRingScan[cell].window];
  }
  return inOrder;
}

// The cells of the scan that hold `code`, with no branch per cell: what the cells hold follows
// no pattern that a processor could predict. Where it can, the processor compares sixteen cells
// at once.
ScanSet CellsHolding(const ScanCodes& codes, world::CellCode code) {
  ScanSet cells;
#if defined(__SSE2__) && !defined(TARVOLIN_PORTABLE_SORT)
  static_assert(kScanCells % 16 == 0 && 64 % 16 == 0);
  const __m128i wanted = _mm_set1_epi8(code);
#pragma GCC unroll 14
  for (std::size_t first = 0; first < kScanCells; first += 16) {
    __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&codes[first]));
    auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, wanted)));
    cells.words[first / 64] |= uint64_t{found} << (first % 64);
  }
#else
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    cells.words[cell / 64] |= uint64_t{codes[cell] == code} << (cell % 64);
  }
#endif
  return cells;
}

WindowContents SortCells(const WindowCodes& codes) {
  ScanCodes inOrder = CodesInScanOrder(codes);
  ScanSet corpses = CellsHolding(inOrder, world::kCorpse);
  return {CellsHolding(inOrder, world::kWall), CellsHolding(inOrder, world::kAnt),
          CellsHolding(inOrder, world::kFood) | corpses, corpses};
}

// The shadow pass. Walls come in scan order, ring by ring outward, and a shadow only hides rings
// beyond its wall, so whether a wall is itself hidden is settled when it comes. A wall of the
// outermost ring has nothing behind it to hide.
ScanSet CastShadows(const ScanSet& walls) {
  const auto& shadows = kShadows;
  ScanSet hidden;
  constexpr ScanSet kCasting = Rings(1, kVisionRadius - 1);
  ForEachCell(walls & kCasting, [&](std::size_t wall) {
    // Seen or hidden walls come in no order a processor could predict: no branch on which.
    uint64_t cast = Contains(hidden, wall) ? 0 : ~uint64_t{0};
    for (std::size_t i = 0; i < hidden.words.size(); ++i) {
      hidden.words[i] |= shadows[wall].words[i] & cast;
    }
  });
  return hidden;
}

uint8_t FadedFear(uint8_t fear) {
  return fear <= 15 ? 0 : static_cast<uint8_t>(fear - 15);
}

// The ants in sight, by species, with where each stands in the AntGrid.
struct AntsSeen {
  ScanSet kin;
  ScanSet enemies;
  std::array<const ants::Ant*, kScanCells> at;  // set for the cells of kin and enemies only
};

AntsSeen SortAnts(const ants::Grid& grid, const ants::Ant& seer, const ScanSet& ants) {
  const auto& scan = kFullRingScan;
  AntsSeen seen;
  seen.kin = Select(ants, [&](std::size_t cell) {
    const ants::Ant* other = grid.AntAt(seer.x + scan[cell].dx, seer.y + scan[cell].dy);
    seen.at[cell] = other;
    return other->species == seer.species;
  });
  seen.enemies = Without(ants, seen.kin);
  return seen;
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

// One evaluation pass: the seer's age penalty, worked out once, and what the pass changes in the
// seer, kept apart from the ant until the pass ends: written to the ant at once, each change
// would be taken by the compiler for a change to any of its fields.
struct Evaluation {
  uint8_t agePenalty;
  uint8_t fear;
  MarksWritten marks;
  Sighting best;
};

// Food and corpses score alike and less with every ring, so the first of them is the best.
void ConsiderEdible(const ants::Ant& seer, const ScanSet& edible, Evaluation& pass) {
  std::size_t first = FirstCell(edible);
  if (first == kScanCells) return;
  uint8_t raw = FoodScore(seer.energy);
  Consider(pass.best, NetScore(raw, kFullRingScan[first].ring, pass.agePenalty), first);
}

// Enemies and corpses in scan order, for the fear each adds to the fear of those before it.
// Gives the place in the scan from which on the seer is evaluated with a fear of 30 or more, or
// kScanCells: fear only grows, or falls from above 200 to 180, so once at 30 it stays there.
std::size_t FaceFearsome(const AntsSeen& ants, const ScanSet& corpses, Evaluation& pass) {
  const auto& scan = kFullRingScan;
  uint8_t fear = pass.fear;
  std::size_t fearful = fear >= 30 ? 0 : kScanCells;
  ForEachCell(ants.enemies | corpses, [&](std::size_t cell) {
    const ScanCell& seen = scan[cell];
    if (Contains(corpses, cell)) {
      fear = static_cast<uint8_t>(fear + 10);
    } else {
      uint8_t raw = EnemyScore(*ants.at[cell]);
      fear = static_cast<uint8_t>(fear + raw);
      MarkDirections(pass.marks, seen.window, ants::MarkEnemy);
      Consider(pass.best, NetScore(raw, seen.ring, pass.agePenalty), cell);
    }
    fear = ClampedFear(fear);
    if (fear >= 30 && fearful == kScanCells) fearful = cell + 1;
  });
  pass.fear = fear;
  return fearful;
}

// Kin: mates, ants to go toward while close and the seer unafraid, or ants to keep away from.
// Which of them a kin ant is follows no pattern a processor could predict, so they are told
// apart as sets of cells.
void FaceKin(const ants::Ant& seer, const AntsSeen& ants, std::size_t fearful, Evaluation& pass) {
  const auto& scan = kFullRingScan;
  ScanSet mates;
  if (MayMate(seer)) {
    mates = Select(ants.kin,
                   [&](std::size_t cell) { return IsReadyMate(*ants.at[cell], scan[cell].ring); });
  }
  ForEachCell(mates, [&](std::size_t cell) {
    Consider(pass.best, NetScore(MateScore(*ants.at[cell]), scan[cell].ring, pass.agePenalty),
             cell);
  });
  constexpr ScanSet kNear = Rings(1, 2);
  constexpr ScanSet kOutermost = Rings(kVisionRadius, kVisionRadius);
  // A ready female keeps away from all her kin; the others go toward close kin while unafraid,
  // and keep away from the farthest.
  ScanSet others = Without(ants.kin, mates);
  bool ready = seer.female == 1;
  ScanSet toward = ready ? ScanSet{} : others & kNear & FirstCells(fearful);
  ScanSet away = ready ? others : others & kOutermost;
  ForEachCell(toward, [&](std::size_t cell) {
    MarkDirections(pass.marks, scan[cell].window, ants::MarkKin);
  });
  ForEachCell(away, [&](std::size_t cell) {
    MarkDirections(pass.marks, OppositeWindow(scan[cell].window), ants::MarkKin);
  });
}

void MarkBlockedNeighbours(const ScanSet& blocked, MarksWritten& marks) {
  const auto& scan = kFullRingScan;
  ForEachCell(blocked, [&](std::size_t cell) {
    MarkBlocked(marks, ants::MarkIndex(scan[cell].dx, scan[cell].dy));
  });
}

// The evaluation pass, kind by kind rather than cell by cell: what the next cell holds follows no
// pattern a processor could predict. The outcome is the scan's. An evaluation depends on those
// before it only through fear; the marks keep the lowest value written to them whatever the
// order, and the target is the first cell of the best score, which the cells' places settle.
// Fear is raised by enemies and corpses, taken in scan order, and read only by close kin.
Perception EvaluateSeenCells(const ants::Grid& grid, const ants::Ant& ant,
                             const WindowContents& contents, const ScanSet& hidden) {
  constexpr ScanSet kWindow = Rings(1, kVisionRadius);
  constexpr ScanSet kNeighbours = Rings(1, 1);
  ScanSet seen = Without(kWindow, hidden);
  AntsSeen ants = SortAnts(grid, ant, contents.ants & seen);
  Evaluation pass{AgePenalty(ant.age), FadedFear(ant.fear), {}, {}};  // no mark written yet
  ConsiderEdible(ant, contents.edible & seen, pass);
  std::size_t fearful = FaceFearsome(ants, contents.corpses & seen, pass);
  FaceKin(ant, ants, fearful, pass);
  MarkBlockedNeighbours((contents.ants | contents.walls) & kNeighbours, pass.marks);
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

}  // namespace

Perception Perceive(const ants::Grid& grid, const ants::Ant& ant) {
  WindowContents contents = SortCells(ReadWindow(grid, ant.x, ant.y));
  ScanSet hidden = CastShadows(contents.walls);
  return EvaluateSeenCells(grid, ant, contents, hidden);
}

}  // namespace perception
