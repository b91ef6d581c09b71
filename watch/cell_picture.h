// How a cell of the world looks on the screen: a code page 437 glyph in a colour.
#pragma once

#include <cstdint>

#include "world/cells.h"

namespace driver {

inline constexpr char kWallGlyph = static_cast<char>(219);
inline constexpr char kFoodGlyph = '@';
inline constexpr char kCorpseGlyph = 'x';
inline constexpr char kAntGlyph = '*';
inline constexpr char kEmptyGlyph = ' ';
inline constexpr uint8_t kEmptyColour = 15;
inline constexpr uint8_t kWallColour = 6;
inline constexpr uint8_t kFoodColour = 14;
inline constexpr uint8_t kCorpseColour = 2;
// Species 1 is red, species 2 blue.
inline constexpr uint8_t kSpeciesColour[3] = {0, 4, 1};
// Without colour (NO_COLOR) the species are told apart by glyph: species 1 keeps the ant's.
inline constexpr char kSpeciesGlyph[3] = {kAntGlyph, kAntGlyph, 'o'};

struct CellPicture {
  char glyph;
  uint8_t colour;

  bool operator==(const CellPicture&) const = default;
};

// `species` counts only for an ant cell; `colours` false draws each species with its own glyph.
constexpr CellPicture PictureOf(world::CellCode code, uint8_t species, bool colours = true) {
  switch (code) {
    case world::kWall:
      return {kWallGlyph, kWallColour};
    case world::kFood:
      return {kFoodGlyph, kFoodColour};
    case world::kCorpse:
      return {kCorpseGlyph, kCorpseColour};
    case world::kAnt:
      if (species > 2) return {kAntGlyph, 0};
      return {colours ? kAntGlyph : kSpeciesGlyph[species], kSpeciesColour[species]};
    default:
      return {kEmptyGlyph, kEmptyColour};
  }
}

}  // namespace driver
