#include "driver/listing.h"

#include <charconv>
#include <string_view>

namespace driver {
namespace {

void AppendField(std::string& text, std::string_view label, unsigned value) {
  text += label;
  char digits[4];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// Built by hand rather than by a formatted print: the listing of a crowded map runs to a
// thousand lines, and formatting them took a quarter of a run that stops at once.
void AppendLine(std::string& text, const ants::Ant& ant) {
  AppendField(text, "druh: ", ant.species);
  AppendField(text, " poloha: ", ant.x);
  AppendField(text, ":", ant.y);
  AppendField(text, " samicka: ", ant.female());
  AppendField(text, " vek: ", ant.age());
  AppendField(text, " energie: ", ant.energy());
}

}  // namespace

std::string ListingLine(const ants::Ant& ant) {
  std::string line;
  AppendLine(line, ant);
  return line;
}

std::string ListingText(const ants::Population& population) {
  std::string text;
  population.ForEach([&](const ants::Ant& ant) {
    AppendLine(text, ant);
    text += '\n';
  });
  return text;
}

}  // namespace driver
