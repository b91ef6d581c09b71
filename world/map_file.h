// The map file "mapa.txt": read at start-up, or generated and saved when it cannot be opened.
#pragma once

#include <string>

#include "world/world.h"

namespace world {

inline constexpr const char* kMapFileName = "mapa.txt";

// Fills every cell of the WorldMap from "mapa.txt", or generates a map and saves it there.
void LoadWorld();

// The cell code that a character of the map file stands for.
constexpr CellCode MapCharacterCode(char character) {
  switch (character) {
    case kAnt:
    case kWall:
    case kFood:
    case kCorpse:
      return character;
    default:
      return kEmpty;
  }
}

}  // namespace world
