#include "simulation/listing.h"

#include <array>

#include "simulation/text_pieces.h"

namespace driver {
namespace {

// A line with every number at its widest, and the places a number's copy may spill past it.
constexpr std::size_t kLineRoom =
    std::string_view("druh: 255 poloha: 255:255 samicka: 255 vek: 255 energie: 255\n").size() +
    kNumberSpill;

// Written straight into the text: the listing of a crowded map runs to a thousand lines, and
// appending them field by field, or formatting them, took a good part of a run that stops at once.
char* WriteLine(char* end, const ants::Ant& ant) {
  end = AppendNumber(Append(end, "druh: "), ant.species);
  end = AppendNumber(Append(end, " poloha: "), ant.x);
  end = AppendNumber(Append(end, ":"), ant.y);
  end = AppendNumber(Append(end, " samicka: "), ant.female());
  end = AppendNumber(Append(end, " vek: "), ant.age());
  return AppendNumber(Append(end, " energie: "), ant.energy());
}

}  // namespace

std::string ListingLine(const ants::Ant& ant) {
  std::string line(kLineRoom, '\0');
  line.resize(static_cast<std::size_t>(WriteLine(line.data(), ant) - line.data()));
  return line;
}

// The lines are gathered a piece at a time into text whose room is taken once and never cleared:
// clearing room for a thousand lines cost more than writing them.
std::string ListingText(const ants::Population& population) {
  constexpr std::size_t kPiece = 2048;
  std::size_t lines = 0;
  population.ForEach([&](const ants::Ant&) { ++lines; });
  std::string text;
  text.reserve(lines * kLineRoom);
  std::array<char, kPiece> piece;
  std::size_t used = 0;
  population.ForEach([&](const ants::Ant& ant) {
    if (piece.size() - used < kLineRoom) {
      text.append(piece.data(), used);
      used = 0;
    }
    char* end = WriteLine(piece.data() + used, ant);
    *end++ = '\n';
    used = static_cast<std::size_t>(end - piece.data());
  });
  text.append(piece.data(), used);
  return text;
}

}  // namespace driver
