// The map: its text, read from bytes in any pieces; a generated map; and the text that saves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "world/cells.h"
#include "world/random.h"

namespace world {

// The cell code that a character of the map text stands for: any other character is empty.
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

// Reads the map text as it comes, in pieces of any size. Line n of the text is row n of the map,
// character n of a line its column n. A line ends at a CR, which takes one LF right after it
// along, or at a lone LF, as a Unix editor ends it; characters past the 79th are ignored; byte 26
// ends the text. Cells past the end of a short line, and rows past the end of the text, are empty.
class MapReader {
 public:
  // Reads what it still needs of `bytes`.
  void Read(std::string_view bytes);
  // True once the rest of the text cannot change the map.
  bool Complete() const { return ended_ || row_ == kRows; }
  const MapCells& Cells() const { return cells_; }

 private:
  void ReadByte(char byte);

  MapCells cells_ = EmptyCells();
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  bool afterCarriageReturn_ = false;
  bool ended_ = false;
};

MapCells ParseMap(std::string_view bytes);

// How rare each content of a generated map's inner cell is: one time in `food` a cell is food,
// else one time in `ants` an ant, else one time in `walls` a wall.
struct MapOdds {
  uint16_t food = 40;
  uint16_t ants = 100;
  uint16_t walls = 100;
};

// A wall border, and every inner cell drawn column by column, top to bottom, by the odds; then
// three fixed inner walls.
MapCells GenerateMap(Random& random, const MapOdds& odds = {});

// 49 lines of the 79 cell codes, each ending CR LF.
std::string FormatMap(const MapCells& cells);

}  // namespace world
