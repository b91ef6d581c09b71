#include "driver/listing.h"

#include <cstdio>

namespace driver {

std::string ListingLine(const ants::Ant& ant) {
  char line[64];
  std::snprintf(line, sizeof line, "druh: %u poloha: %u:%u samicka: %u vek: %u energie: %u",
                ant.species, ant.x, ant.y, ant.female(), ant.age(), ant.energy());
  return line;
}

std::string ListingText(const ants::Population& population) {
  std::string text;
  population.ForEach([&](const ants::Ant& ant) { text += ListingLine(ant) + "\n"; });
  return text;
}

}  // namespace driver
