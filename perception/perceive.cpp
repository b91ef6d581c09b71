#include <algorithm>
#include <cstdlib>

#include "perception/vision.h"

namespace perception {
namespace {

uint8_t Distance20(uint8_t age) {
  return static_cast<uint8_t>(std::abs(20 - age));
}

uint8_t FoodScore(uint8_t energy) {
  return static_cast<uint8_t>(35 - ants::MinByte(35, energy));
}

bool Adjacent(int8_t dx, int8_t dy) {
  return std::abs(dx) <= 1 && std::abs(dy) <= 1;
}

void FadeFear(ants::Ant& ant) {
  ant.fear = ant.fear <= 15 ? 0 : static_cast<uint8_t>(ant.fear - 15);
}

}  // namespace
}  // namespace perception

namespace ants {

using perception::Adjacent;
using perception::Distance20;
using perception::FoodScore;

// The codes of the window's cells, laid out as the VisionWindow is. A cell off the grid reads
// as empty: the ring scan never visits it, and an empty cell does nothing in either pass.
using WindowCodes = std::array<world::CellCode, perception::kWindowCells>;

static WindowCodes ReadWindow(uint8_t x, uint8_t y) {
  WindowCodes codes;
  codes.fill(world::kEmpty);
  int radius = perception::kVisionRadius;
  int topDy = std::max(-radius, 1 - y);
  int bottomDy = std::min(radius, world::kRows - y);
  for (int dx = std::max(-radius, 1 - x); dx <= std::min(radius, world::kColumns - x); ++dx) {
    // The map keeps each column's cells together, as the window does.
    const world::CellCode* column = &world::MapCell(x + dx, y + topDy);
    std::copy(column, column + (bottomDy - topDy + 1), &codes[perception::WindowIndex(dx, topDy)]);
  }
  return codes;
}

// The cells of the scan by what they hold.
struct WindowContents {
  perception::ScanSet occupied;  // anything but empty
  perception::ScanSet walls;
};

static WindowContents SortCells(const WindowCodes& codes) {
  const auto& scan = perception::FullRingScan();
  WindowContents contents;
  // Sixty-four cells at a time and without a branch per cell: what the cells hold follows no
  // pattern that the processor could predict.
  for (std::size_t word = 0; word < contents.occupied.words.size(); ++word) {
    const perception::ScanCell* cells = &scan[64 * word];
    std::size_t count = std::min<std::size_t>(64, scan.size() - 64 * word);
    uint64_t occupied = 0;
    uint64_t walls = 0;
    for (std::size_t bit = 0; bit < count; ++bit) {
      world::CellCode code = codes[cells[bit].window];
      occupied |= uint64_t{code != world::kEmpty} << bit;
      walls |= uint64_t{code == world::kWall} << bit;
    }
    contents.occupied.words[word] = occupied;
    contents.walls.words[word] = walls;
  }
  return contents;
}

// The shadow pass. Walls come in scan order, ring by ring outward, and a shadow only hides rings
// beyond its wall, so whether a wall is itself hidden is settled when it comes.
static perception::ScanSet CastShadows(const perception::ScanSet& walls) {
  const auto& shadows = perception::Shadows();
  perception::ScanSet hidden;
  perception::ForEachCell(walls, [&](std::size_t wall) {
    if (!perception::Contains(hidden, wall)) hidden |= shadows[wall];
  });
  return hidden;
}

// The seen cells whose evaluation can change the ant. The others score 0 and change neither
// fear nor marks: empty cells and walls beyond the neighbours. Fear is at most 200 whenever an
// evaluation starts, so not even the clamp acts on them.
static perception::ScanSet CellsToEvaluate(const WindowContents& contents,
                                           const perception::ScanSet& hidden) {
  using perception::Without;
  perception::ScanSet farWalls =
      Without(contents.walls, perception::FirstCells(perception::FirstScanCell(2)));
  return Without(Without(contents.occupied, hidden), farWalls);
}

void Ant::Perceive() {
  marks.fill(MarkNone);
  will = 0;
  targetX = 0;
  targetY = 0;
  WindowContents contents = SortCells(ReadWindow(x, y));
  perception::ScanSet hidden = CastShadows(contents.walls);
  perception::FadeFear(*this);
  const auto& scan = perception::FullRingScan();
  perception::ForEachCell(CellsToEvaluate(contents, hidden), [&](std::size_t cell) {
    EvaluateCell(scan[cell].dx, scan[cell].dy, scan[cell].ring);
  });
}

void Ant::EvaluateCell(int8_t dx, int8_t dy, uint8_t ring) {
  int column = x + dx;
  int row = y + dy;
  uint8_t raw = 0;
  switch (world::MapCell(column, row)) {
    case world::kFood:
      raw = FoodScore(energy);
      break;
    case world::kCorpse:
      fear = static_cast<uint8_t>(fear + 10);
      raw = FoodScore(energy);
      break;
    case world::kWall:
      if (Adjacent(dx, dy)) marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    case world::kAnt: {
      const Ant& other = *world::AntAt(column, row);
      if (SameSpecies(static_cast<uint8_t>(column), static_cast<uint8_t>(row))) {
        // The seer's own conditions first: they hold or fail for the whole scan.
        bool mate = female == 0 && Distance20(age) < 17 && other.female == 1 &&
                    Distance20(other.age) < 17 && other.energy > ring;
        if (mate) {
          raw = static_cast<uint8_t>(35 - Distance20(other.age) + other.energy / 10);
        } else if (ring < 3 && fear < 30 && female != 1) {
          MarkDirections(dx, dy, MarkKin);
        } else if (ring == 7 || female == 1) {
          MarkDirections(static_cast<int8_t>(-dx), static_cast<int8_t>(-dy), MarkKin);
        }
      } else {
        raw = static_cast<uint8_t>(other.energy / 10 + 28 - MinByte(28, Distance20(other.age)));
        fear = static_cast<uint8_t>(fear + raw);
        MarkDirections(dx, dy, MarkEnemy);
      }
      if (Adjacent(dx, dy)) marks[MarkIndex(dx, dy)] = MarkBlocked;
      break;
    }
    default:
      break;
  }
  int penalty = ring + Distance20(age) / 5;
  auto net = static_cast<uint8_t>(raw > penalty ? raw - penalty : 0);
  if (net > will) {
    targetX = static_cast<uint8_t>(column);
    targetY = static_cast<uint8_t>(row);
    will = net;
    targetDistance = ring;
  }
  if (fear > 200) fear = 180;
}

static void Lower(uint8_t& mark, uint8_t value) {
  if (mark == MarkNone || mark > value) mark = value;
}

// The marks of the neighbour directions within 45 degrees of a sighting at (dx, dy). A sighting
// between an axis and a diagonal has two such directions; the second is then named twice, and
// lowering a mark twice lowers it no further.
using MarkedDirections = std::array<std::size_t, 3>;

constexpr int Sign(int value) {
  return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

constexpr MarkedDirections DirectionsToward(int dx, int dy) {
  int sx = Sign(dx);
  int sy = Sign(dy);
  int a = dx * sx;
  int b = dy * sy;
  if (dy == 0) return {MarkIndex(sx, -1), MarkIndex(sx, 0), MarkIndex(sx, 1)};
  if (dx == 0) return {MarkIndex(-1, sy), MarkIndex(0, sy), MarkIndex(1, sy)};
  std::size_t diagonal = MarkIndex(sx, sy);
  if (a > b) return {diagonal, MarkIndex(sx, 0), MarkIndex(sx, 0)};
  if (b > a) return {diagonal, MarkIndex(0, sy), MarkIndex(0, sy)};
  return {diagonal, MarkIndex(sx, 0), MarkIndex(0, sy)};
}

// For every offset of the window, by its window index: most sightings of an ant mark directions.
constexpr auto kDirectionTable = [] {
  std::array<MarkedDirections, perception::kWindowCells> directions{};
  for (int dx = -perception::kVisionRadius; dx <= perception::kVisionRadius; ++dx) {
    for (int dy = -perception::kVisionRadius; dy <= perception::kVisionRadius; ++dy) {
      if (dx == 0 && dy == 0) continue;
      directions[perception::WindowIndex(dx, dy)] = DirectionsToward(dx, dy);
    }
  }
  return directions;
}();

void Ant::MarkDirections(int8_t dx, int8_t dy, uint8_t value) {
  for (std::size_t index : kDirectionTable[perception::WindowIndex(dx, dy)]) {
    Lower(marks[index], value);
  }
}

}  // namespace ants
