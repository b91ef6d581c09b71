#include "ants/ant.h"

#include <algorithm>
#include <bit>

#include "ants/looks.h"

namespace ants {

Ant::Ant(uint8_t column, uint8_t row, uint8_t sex, uint8_t kind, uint8_t energy)
    : x(column), y(row), species(kind), female_(sex), energy_(energy) {}

namespace {

// An ant's looks as a word, byte i for the SeenAnt's field i, so that they are made in a few
// operations on the word: an ant's looks change at every turn of its life.
constexpr uint32_t LooksWord(uint8_t flags, uint8_t enemyScore, uint8_t mateScore, uint8_t energy) {
  return uint32_t{flags} | uint32_t{enemyScore} << 8 | uint32_t{mateScore} << 16 |
         uint32_t{energy} << 24;
}

// What an ant's age adds to its scores as an enemy and as a mate (EnemyScore, MateScore), and,
// for a female that may mate (female 1), the flag she shows at that age (IsReadyFemale): by
// whether she may, then by age.
constexpr auto kLooksByAge = [] {
  std::array<std::array<uint32_t, 256>, 2> table{};
  for (std::size_t mayMate = 0; mayMate < 2; ++mayMate) {
    for (int age = 0; age < 256; ++age) {
      int distance = age < 20 ? 20 - age : age - 20;
      bool ready = mayMate == 1 && distance < 17;
      table[mayMate][static_cast<std::size_t>(age)] =
          LooksWord(ready ? world::kShowsReadyMate : uint8_t{0},
                    static_cast<uint8_t>(28 - std::min(28, distance)),
                    static_cast<uint8_t>(35 - distance), 0);
    }
  }
  return table;
}();

// What the energy adds to both scores, a tenth of it each.
constexpr auto kScoresByEnergy = [] {
  std::array<uint32_t, 256> table{};
  for (int energy = 0; energy < 256; ++energy) {
    auto tenth = static_cast<uint8_t>(energy / 10);
    table[static_cast<std::size_t>(energy)] = LooksWord(0, tenth, tenth, 0);
  }
  return table;
}();

constexpr auto kSpeciesFlags = [] {
  std::array<uint8_t, 256> table{};
  for (int species = 0; species < 256; ++species) {
    table[static_cast<std::size_t>(species)] = world::SpeciesFlag(static_cast<uint8_t>(species));
  }
  return table;
}();

}  // namespace

// The mate's score may carry over out of its byte, into the energy's, which is set after it.
world::SeenAnt LooksOf(const Ant& ant) {
  uint32_t scores = kLooksByAge[ant.female() == 1][ant.age()] + kScoresByEnergy[ant.energy()];
  uint32_t word = (scores & 0xffffff) | kSpeciesFlags[ant.species] | uint32_t{ant.energy()} << 24;
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return std::bit_cast<world::SeenAnt>(word);
}

void Ant::Show(Grid& grid) const {
  grid.ShowAnt(x, y, *this);
}

void Ant::SetFemale(Grid& grid, uint8_t female) {
  female_ = female;
  Show(grid);
}

void Ant::SetAge(Grid& grid, uint8_t age) {
  age_ = age;
  Show(grid);
}

void Ant::SetEnergy(Grid& grid, uint8_t energy) {
  energy_ = energy;
  Show(grid);
}

void Ant::AntDone(Grid& grid) const {
  // Moving the cell onto itself changes just its content: the code becomes a corpse and the
  // reference to the ant goes.
  grid.MoveCell(x, y, x, y, world::kCorpse, 0);
}

}  // namespace ants
