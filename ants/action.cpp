#include "ants/candidates.h"
#include "ants/population.h"

namespace ants {

namespace {

// The neighbours of a set (NeighbourBit), in the order of kNeighbourOrder: their steps, each plus
// 1 so that no byte is below 0, a byte each, and how many they are.
struct NeighbourSteps {
  uint64_t columns;
  uint64_t rows;
  uint8_t n;
};

constexpr auto kNeighbourSteps = [] {
  std::array<NeighbourSteps, 256> table{};
  for (unsigned set = 0; set < table.size(); ++set) {
    NeighbourSteps& steps = table[set];
    for (Offset offset : kNeighbourOrder) {
      if ((set & NeighbourBit(MarkIndex(offset.dx, offset.dy))) == 0) continue;
      steps.columns |= uint64_t(offset.dx + 1) << 8 * steps.n;
      steps.rows |= uint64_t(offset.dy + 1) << 8 * steps.n;
      ++steps.n;
    }
  }
  return table;
}();

// The neighbours off the grid of an ant on the first or last column or row, by NeighbourBit: a
// loaded map may lack the wall border.
template <std::size_t kLength>
constexpr std::array<uint8_t, kLength + 1> OffGridAlong(bool alongRows) {
  std::array<uint8_t, kLength + 1> offGrid{};
  for (std::size_t index = 0; index < std::tuple_size_v<NeighbourMarks>; ++index) {
    if (index == kCentreMark) continue;
    int d = alongRows ? MarkDy(index) : MarkDx(index);
    auto bit = static_cast<uint8_t>(NeighbourBit(index));
    if (d == -1) offGrid[1] |= bit;
    if (d == 1) offGrid[kLength] |= bit;
  }
  return offGrid;
}

constexpr auto kOffGridByColumn = OffGridAlong<world::kColumns>(false);
constexpr auto kOffGridByRow = OffGridAlong<world::kRows>(true);

// The list of the neighbours of `open` (NeighbourBit) that lie on the grid, eight bytes at a time:
// whether a neighbour is listed follows no pattern a processor could predict.
CandidateList ListNeighbours(const Ant& ant, uint64_t open) {
  unsigned onGrid = ~(kOffGridByColumn[ant.x] | kOffGridByRow[ant.y]) & 0xffu;
  const NeighbourSteps& steps = kNeighbourSteps[open & onGrid];
  CandidateList list;
  world::StoreWord(list.column.data(), steps.columns + (ant.x - 1u) * world::kEveryByte);
  world::StoreWord(list.row.data(), steps.rows + (ant.y - 1u) * world::kEveryByte);
  list.n = steps.n;
  return list;
}

}  // namespace

// Only walls and ants carry the blocked mark, so food and corpses take a newborn.
CandidateList BirthCells(const Ant& ant) {
  uint64_t marks = NeighbourMarksWord(ant.marks);
  return ListNeighbours(ant, world::NonZeroBytes(marks ^ MarkBlocked * world::kEveryByte));
}

CandidateList WanderCells(const Ant& ant) {
  return ListNeighbours(ant, ~world::NonZeroBytes(NeighbourMarksWord(ant.marks)));
}

// Others see the ant's new age and energy once its action is over: no ant looks in between.
void Ant::AntAct(Grid& grid, Population& population, world::Random& random, const Rules& rules) {
  Live(grid, population, random, rules);
  Show(grid);
}

// A rule that an ant's byte is compared with or loses: every such rule fits a byte (Rules), and
// as a byte it is compared or subtracted where it is kept, in the one instruction a constant
// would take.
static uint8_t ByteRule(uint16_t rule) {
  return static_cast<uint8_t>(rule);
}

// What is left of `energy` once `cost` is spent; nothing when it does not cover the cost.
static uint8_t Spent(uint8_t energy, uint16_t cost) {
  return energy <= ByteRule(cost) ? 0 : static_cast<uint8_t>(energy - ByteRule(cost));
}

void Ant::Live(Grid& grid, Population& population, world::Random& random, const Rules& rules) {
  ++age_;
  uint8_t upkeep = ByteRule(rules.upkeep);
  if (age_ > ByteRule(rules.max_age) || energy_ <= upkeep) {
    energy_ = 0;
    return;
  }
  energy_ = static_cast<uint8_t>(energy_ - upkeep);
  if (female_ == 2) {
    GiveBirth(grid, population, random, rules);
    return;
  }
  if (female_ > 1) --female_;
  if (will == 0) {
    Wander(grid, random, rules);
  } else if (fear > ByteRule(rules.fear_limit)) {
    Flee(grid, random);
  } else {
    GoForTarget(grid, rules);
  }
}

void Ant::GiveBirth(Grid& grid, Population& population, world::Random& random, const Rules& rules) {
  CandidateList list = BirthCells(*this);
  female_ = 1;
  energy_ = Spent(energy_, rules.birth_cost);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  population.SpawnAnt(grid, random, rules, list.column[k], list.row[k], species);
}

void Ant::Wander(Grid& grid, world::Random& random, const Rules& rules) {
  CandidateList list = WanderCells(*this);
  if (list.n == 0) return;
  uint8_t k = DrawCandidate(random, list.n);
  energy_ = Spent(energy_, rules.wander_cost);
  MoveTo(grid, list.column[k], list.row[k]);
}

void Ant::GoForTarget(Grid& grid, const Rules& rules) {
  if (targetDistance > 1) {
    StepTowardUnshown(grid, targetX, targetY, will);
    return;
  }
  switch (grid.Code(targetX, targetY)) {
    case world::kAnt:
      if (grid.AntAt(targetX, targetY)->species == species) {
        Mate(grid, targetX, targetY, rules);
      } else {
        Fight(grid, targetX, targetY, rules);
      }
      break;
    case world::kCorpse:
    case world::kFood:
      EatUnshown(grid, targetX, targetY, rules);
      break;
    default:
      break;
  }
}

}  // namespace ants
