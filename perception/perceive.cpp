// A perception: the ring scan's cells sorted by what they show, as the grid's sight grid keeps
// them, and the evaluation of every seen cell that can change the ant.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

#include "perception/marks.h"
#include "perception/perception.h"
#include "perception/scores.h"
#include "world/byte_words.h"
#include "world/sight_grid.h"
#include "world/vision.h"

namespace perception {
namespace {

using world::kFullRingScan;
using world::kScanCells;
using world::ScanCell;
using world::ScanSet;

// A score less its ring, raised by this so that it is never below 0.
constexpr unsigned kKeyBias = world::kVisionRadius + 1;

// What the evaluation needs of each cell of the full ring scan, together in eight bytes: where
// its looks lie from the seer's in the sight grid, its ring, the directions a sighting there
// marks (one bit each by MarkIndex) and its part of a sighting's key (see Sighting).
struct ScanPlace {
  int16_t looks;
  uint8_t ring;
  uint16_t toward;
  uint16_t key;
};
static_assert(sizeof(ScanPlace) == 8);

constexpr std::array<ScanPlace, kScanCells> kPlaces = [] {
  std::array<ScanPlace, kScanCells> places{};
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    uint8_t window = kFullRingScan[cell].window;
    uint8_t ring = kFullRingScan[cell].ring;
    places[cell] = {static_cast<int16_t>(world::SightGrid::ScanRowOffset(cell)), ring,
                    kDirectionsToward[window],
                    static_cast<uint16_t>((kKeyBias - ring) << 8 | (kScanCells - 1 - cell))};
  }
  return places;
}();

// The directions away from a sighting in each cell.
constexpr std::array<uint16_t, kScanCells> kAwayFrom = [] {
  std::array<uint16_t, kScanCells> away{};
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    away[cell] = kDirectionsToward[world::OppositeWindow(kFullRingScan[cell].window)];
  }
  return away;
}();

// The directions not away from a sighting in each cell.
constexpr std::array<uint16_t, kScanCells> kNotAwayFrom = [] {
  std::array<uint16_t, kScanCells> notAway{};
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    notAway[cell] = static_cast<uint16_t>(~kAwayFrom[cell]);
  }
  return notAway;
}();

// The directions marked by sightings of kin in any of the cells of one byte of a scan set, for
// every value of that byte: the bytes of the first two rings for kin to go toward, those of the
// outermost ring for kin to keep away from. Eight cells are taken at once, and no branch waits
// on which of them hold kin.
constexpr std::size_t kNearBytes = world::FirstScanCell(3) / 8;
constexpr std::size_t kOutermostFirstByte = world::FirstScanCell(world::kVisionRadius) / 8;
constexpr std::size_t kOutermostBytes = kScanCells / 8 - kOutermostFirstByte;
static_assert(world::FirstScanCell(3) % 8 == 0 &&
              world::FirstScanCell(world::kVisionRadius) % 8 == 0);

template <std::size_t kBytes>
using ByteDirections = std::array<std::array<uint16_t, 256>, kBytes>;

template <std::size_t kBytes>
constexpr ByteDirections<kBytes> DirectionsOfBytes(std::size_t firstByte, bool away) {
  ByteDirections<kBytes> table{};
  for (std::size_t byte = 0; byte < kBytes; ++byte) {
    for (std::size_t value = 0; value < 256; ++value) {
      for (std::size_t bit = 0; bit < 8; ++bit) {
        if ((value >> bit & 1) == 0) continue;
        std::size_t cell = 8 * (firstByte + byte) + bit;
        uint16_t directions = away ? kAwayFrom[cell] : kPlaces[cell].toward;
        table[byte][value] = static_cast<uint16_t>(table[byte][value] | directions);
      }
    }
  }
  return table;
}

constexpr auto kTowardNearKin = DirectionsOfBytes<kNearBytes>(0, false);
constexpr auto kAwayFromOutermostKin =
    DirectionsOfBytes<kOutermostBytes>(kOutermostFirstByte, true);

template <std::size_t kBytes>
uint64_t DirectionsOf(const ScanSet& set, std::size_t firstByte,
                      const ByteDirections<kBytes>& table) {
  uint64_t directions = 0;
  for (std::size_t byte = 0; byte < kBytes; ++byte) {
    std::size_t at = firstByte + byte;
    directions |= table[byte][set.words[at / 8] >> (8 * (at % 8)) & 0xff];
  }
  return directions;
}

uint8_t FadedFear(uint8_t fear) {
  return fear <= 15 ? 0 : static_cast<uint8_t>(fear - 15);
}

// A sighting as one number: its raw score less its ring, raised by kKeyBias, above the place of
// its cell counted from the end of the scan, so that the highest number is the highest score,
// and of equal scores the first in scan order, as the scan keeps it. The seer's age penalty takes
// the same off every sighting, so it is taken once, from the best.
using Sighting = unsigned;

constexpr Sighting SightingOf(unsigned raw, const ScanPlace& place) {
  return (raw << 8) + place.key;
}

// The net score of the best sighting, or 0 for none.
constexpr uint8_t NetOf(Sighting best, uint8_t agePenalty) {
  unsigned raised = best >> 8;
  return raised > kKeyBias + agePenalty ? static_cast<uint8_t>(raised - kKeyBias - agePenalty) : 0;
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

  const world::SeenAnt& Looks(const ScanPlace& place) const {
    return sight.SeenAntAt(centre + place.looks);
  }
  // No branch on whether the sighting is better: that follows no pattern.
  void Consider(uint8_t raw, std::size_t cell) {
    best = std::max(best, SightingOf(raw, kPlaces[cell]));
  }
};

// Food and corpses score alike and less with every ring, so the first of them is the best.
void ConsiderEdible(const ants::Ant& seer, const ScanSet& edible, Evaluation& pass) {
  std::size_t first = FirstCell(edible);
  if (first != kScanCells) pass.Consider(FoodScore(seer.energy()), first);
}

// Fear after a sighting has added to it, for every sum of a fear and a sighting's byte: a table,
// since whether the sum passes 200 follows no pattern a processor could predict. The sum is taken
// as a byte, as fear is kept, by the table itself.
constexpr auto kRaisedFear = [] {
  std::array<uint8_t, 512> raised{};
  for (unsigned sum = 0; sum < raised.size(); ++sum) {
    raised[sum] = static_cast<uint8_t>(ClampedFear(sum & 0xff));
  }
  return raised;
}();

// What the loop over enemies reads of each cell besides where its looks lie, in one word: the key
// of a sighting there in the low half and the directions toward it in the high half.
constexpr std::array<uint64_t, kScanCells> kEnemyPlaces = [] {
  std::array<uint64_t, kScanCells> places{};
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    places[cell] = uint64_t{kPlaces[cell].toward} << 32 | kPlaces[cell].key;
  }
  return places;
}();

// What enemies and corpses do to the seer, taken in scan order for the fear each adds to the
// fear of those before it.
struct Fearsome {
  const world::SeenAnt* seen;
  unsigned fear;
  // The directions toward enemies in the high half; the low half gathers what is left over.
  uint64_t towardEnemies = 0;
  Sighting bestEnemy = 0;

  // One enemy, at `cell` of the scan counted from `first`.
  void FaceEnemy(std::size_t first, std::size_t cell) {
    unsigned score = ants::EnemyScoreOf(seen[kPlaces[first + cell].looks]);
    uint64_t place = kEnemyPlaces[first + cell];
    fear = kRaisedFear[fear + score];
    towardEnemies |= place;
    bestEnemy = std::max(bestEnemy, (score << 8) + static_cast<uint32_t>(place));
  }
  // The enemies and corpses `bits` of the 64 cells from `first`, whose corpses are `corpses`. A
  // corpse only adds to fear: as an enemy of score 0 it is never the best sighting. Most scans
  // show no corpse, and then no cell is asked whether it holds one.
  void Face(std::size_t first, uint64_t bits, uint64_t corpses) {
    if (corpses == 0) {
      for (; bits != 0; bits &= bits - 1) {
        FaceEnemy(first, world::LowestBit(bits));
      }
      return;
    }
    for (; bits != 0; bits &= bits - 1) {
      FaceEither(first, world::LowestBit(bits), corpses);
    }
  }
  void FaceEither(std::size_t first, std::size_t cell, uint64_t corpses) {
    if ((corpses >> cell & 1) != 0) {
      fear = kRaisedFear[fear + 10];
    } else {
      FaceEnemy(first, cell);
    }
  }
  uint64_t TowardEnemies() const { return towardEnemies >> 32; }
};

// Gives the place in the scan from which on the seer is evaluated with a fear of 30 or more, as
// far as close kin need it: kScanCells when fear stays below 30 through the two first rings.
// Fear only grows, or falls from above 200 to 180, so once at 30 it stays there.
std::size_t FaceFearsome(const world::ScanContents& contents, Evaluation& pass) {
  // Kept apart from the pass, and wider than the fields they stand for, so that they stay in
  // registers and take no conversions.
  Fearsome facing{&pass.sight.SeenAntAt(pass.centre), pass.fear};
  constexpr uint64_t kNearCells = world::Rings(1, 2).words[0];
  static_assert(world::Rings(1, 2).words[1] == 0);
  // The enemies and corpses are joined a word at a time as each is taken: joined as sets, two
  // words at once would be read of what the sort wrote a word at a time, a read that waits until
  // both are written.
  const ScanSet& enemies = contents.shown[world::ScanContents::kEnemies];
  const ScanSet& allCorpses = contents.corpses();
  uint64_t corpses = allCorpses.words[0];
  uint64_t bits = enemies.words[0] | corpses;
  // While fear is below 30, the sightings of the two first rings go one at a time, up to the one
  // that brings it there; those after it and the rest of the word go with the others.
  std::size_t fearful = 0;
  if (facing.fear < 30) {
    fearful = kScanCells;
    uint64_t near = bits & kNearCells;
    bits &= ~kNearCells;
    for (; near != 0; near &= near - 1) {
      std::size_t cell = world::LowestBit(near);
      facing.FaceEither(0, cell, corpses);
      if (facing.fear >= 30) {
        fearful = cell + 1;
        bits |= near & (near - 1);
        break;
      }
    }
  }
  facing.Face(0, bits, corpses);
  // Unrolled, so that no branch waits on which word comes next.
#pragma GCC unroll 3
  for (std::size_t word = 1; word < enemies.words.size(); ++word) {
    facing.Face(64 * word, enemies.words[word] | allCorpses.words[word], allCorpses.words[word]);
  }
  pass.best = std::max(pass.best, facing.bestEnemy);
  pass.fear = static_cast<uint8_t>(facing.fear);
  pass.marks.bits |= facing.TowardEnemies() << (16 * ants::MarkEnemy);
  return fearful;
}

// The directions that no blocked neighbour and no enemy marked: the only ones a mark of kin can
// still lower, since a mark keeps the lowest value written to it.
uint64_t Unmarked(const MarksWritten& marks) {
  constexpr uint64_t kEveryDirection = 0x1ff & ~(1u << ants::MarkIndex(0, 0));
  uint64_t marked = marks.bits >> (16 * ants::MarkBlocked) | marks.bits >> (16 * ants::MarkEnemy);
  return kEveryDirection & ~marked;
}

// The directions away from the kin `kin`, as far as they reach the directions `wanted`: once
// every wanted direction is marked, the kin after add nothing that shows. What is left to mark is
// kept, so that each kin takes one look-up and one test.
uint64_t AwayFromAll(const ScanSet& kin, uint64_t wanted) {
  uint64_t left = wanted;
  for (std::size_t i = 0; i < kin.words.size(); ++i) {
    for (uint64_t bits = kin.words[i]; bits != 0; bits &= bits - 1) {
      left &= kNotAwayFrom[64 * i + world::LowestBit(bits)];
      if (left == 0) return wanted;
    }
  }
  return wanted & ~left;
}

// Kin: mates, ants to go toward while close and the seer unafraid, or ants to keep away from.
// Which of them a kin ant is follows no pattern a processor could predict, so they are told
// apart as sets of cells.
void FaceKin(const ants::Ant& seer, const world::ScanContents& contents, std::size_t fearful,
             Evaluation& pass) {
  const ScanSet& kin = contents.kin();
  const ScanSet readyKin = contents.readyKin();
  // Ready kin are mates but for the few too weak to count from as far as they stand, which are
  // the ones kept apart.
  ScanSet tooWeak;
  if (MayMate(seer)) {
    ForEachCell(readyKin, [&](std::size_t cell) {
      const world::SeenAnt& mate = pass.Looks(kPlaces[cell]);
      if (ants::EnergyOf(mate) <= kPlaces[cell].ring) [[unlikely]] {
        Add(tooWeak, cell);
        return;
      }
      pass.Consider(ants::MateScoreOf(mate), cell);
    });
  }
  constexpr ScanSet kNear = world::Rings(1, 2);
  constexpr ScanSet kOutermost = world::Rings(world::kVisionRadius, world::kVisionRadius);
  // A ready female keeps away from all her kin; the others go toward close kin while unafraid,
  // and keep away from the farthest.
  // Kin mark only the directions that blocked neighbours and enemies left unmarked.
  uint64_t unmarked = Unmarked(pass.marks);
  if (unmarked == 0) return;
  ScanSet others = Without(kin, readyKin) | tooWeak;
  uint64_t kinDirections = 0;
  if (seer.female() == 1) {
    kinDirections = AwayFromAll(others, unmarked);
  } else {
    ScanSet toward = others & kNear & world::FirstCells(fearful);
    kinDirections = DirectionsOf(toward, 0, kTowardNearKin) |
                    DirectionsOf(others & kOutermost, kOutermostFirstByte, kAwayFromOutermostKin);
  }
  pass.marks.bits |= kinDirections << (16 * ants::MarkKin);
}

// The eight neighbours are the first eight cells of the scan.
// The directions (one bit each by MarkIndex) of every set of blocked neighbours, bit i standing
// for cell i of the scan.
constexpr auto kBlockedDirections = [] {
  std::array<uint16_t, 256> directions{};
  for (std::size_t blocked = 0; blocked < directions.size(); ++blocked) {
    for (std::size_t cell = 0; cell < 8; ++cell) {
      if ((blocked >> cell & 1) == 0) continue;
      const ScanCell& neighbour = kFullRingScan[cell];
      directions[blocked] = static_cast<uint16_t>(
          directions[blocked] | 1u << ants::MarkIndex(neighbour.dx, neighbour.dy));
    }
  }
  return directions;
}();

void MarkBlockedNeighbours(uint8_t blocked, MarksWritten& marks) {
  uint64_t directions = kBlockedDirections[blocked];
  marks.bits |= directions << (16 * ants::MarkBlocked);
}

// A perception made of its two words (see Perception), the fields after the first eight marks
// placed in the second by AtByte: `value` at `offset` of the perception.
static_assert(sizeof(Perception) == 2 * sizeof(uint64_t) && offsetof(Perception, marks) == 0);

constexpr uint64_t AtByte(std::size_t offset, uint8_t value) {
  return uint64_t{value} << 8 * (offset - sizeof(uint64_t));
}

Perception PerceptionOf(uint64_t firstEight, uint64_t rest) {
  Perception made;
  world::StoreWord(&made, firstEight);
  world::StoreWord(reinterpret_cast<uint8_t*>(&made) + sizeof(uint64_t), rest);
  return made;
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
  ConsiderEdible(ant, contents.edible(), pass);
  std::size_t fearful = FaceFearsome(contents, pass);
  MarkBlockedNeighbours(contents.blockedNeighbours, pass.marks);
  FaceKin(ant, contents, fearful, pass);
  MarkBytes marks = MarksOf(pass.marks);
  uint64_t rest = AtByte(offsetof(Perception, marks) + 8, marks.ninth) |
                  AtByte(offsetof(Perception, fear), pass.fear);
  uint8_t net = NetOf(pass.best, pass.agePenalty);
  if (net == 0) {
    rest |= AtByte(offsetof(Perception, targetDistance), ant.targetDistance);
    return PerceptionOf(marks.firstEight, rest);
  }
  const ScanCell& target = kFullRingScan[CellOf(pass.best)];
  rest |= AtByte(offsetof(Perception, targetX), static_cast<uint8_t>(ant.x + target.dx)) |
          AtByte(offsetof(Perception, targetY), static_cast<uint8_t>(ant.y + target.dy)) |
          AtByte(offsetof(Perception, will), net) |
          AtByte(offsetof(Perception, targetDistance), target.ring);
  return PerceptionOf(marks.firstEight, rest);
}

}  // namespace perception
