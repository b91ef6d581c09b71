#include "simulation/listing.h"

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

std::string ListingText(const ants::Population& population) {
  std::size_t lines = 0;
  population.ForEach([&](const ants::Ant&) { ++lines; });
  std::string text(lines * kLineRoom, '\0');
  char* end = text.data();
  population.ForEach([&](const ants::Ant& ant) {
    end = WriteLine(end, ant);
    *end++ = '\n';
  });
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

}  // namespace driver
