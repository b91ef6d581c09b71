#include "world/map.h"

#include <array>

namespace world {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfTextMark = 26;

// The cell code of each byte of a line, by the byte; 0 for a byte that ends the line or the text.
constexpr std::array<CellCode, 256> kLineCodes = [] {
  std::array<CellCode, 256> codes{};
  for (std::size_t byte = 0; byte < codes.size(); ++byte) {
    codes[byte] = MapCharacterCode(static_cast<char>(byte));
  }
  for (char ends : {kCarriageReturn, kLineFeed, kEndOfTextMark}) {
    codes[static_cast<unsigned char>(ends)] = 0;
  }
  return codes;
}();

CellCode DrawInnerCell(Random::Run& random, const MapOdds& odds) {
  if (random.RandomBelow(odds.food) == 1) return kFood;
  if (random.RandomBelow(odds.ants) == 1) return kAnt;
  if (random.RandomBelow(odds.walls) == 1) return kWall;
  return kEmpty;
}

void LayFixedWalls(MapCells& cells) {
  for (int column = kColumns; column >= 39; --column) CellOf(cells, column, 24) = kWall;
  for (int row = 1; row <= 24; ++row) CellOf(cells, 26, row) = kWall;
  for (int column = 19; column <= 59; ++column) CellOf(cells, column, 36) = kWall;
}

}  // namespace

// The characters of a line are taken in a loop of their own, which leaves the rest of the bytes,
// a line end or the end mark, to ReadByte.
void MapReader::Read(std::string_view bytes) {
  const char* next = bytes.data();
  const char* end = next + bytes.size();
  while (next != end && !Complete()) {
    if (!afterCarriageReturn_) {
      // Locals, which the stores into the cells, characters that may alias anything, leave alone.
      std::size_t column = column_;
      const std::size_t row = row_;
      for (; next != end; ++next) {
        CellCode code = kLineCodes[static_cast<unsigned char>(*next)];
        if (code == 0) break;
        if (column < kColumns) cells_[column++][row] = code;
      }
      column_ = column;
      if (next == end) return;
    }
    ReadByte(*next++);
  }
}

void MapReader::ReadByte(char byte) {
  if (afterCarriageReturn_) {
    afterCarriageReturn_ = false;
    if (byte == kLineFeed) return;
  }
  if (byte == kEndOfTextMark) {
    ended_ = true;
  } else if (byte == kCarriageReturn || byte == kLineFeed) {
    ++row_;
    column_ = 0;
    afterCarriageReturn_ = byte == kCarriageReturn;
  } else if (column_ < kColumns) {
    cells_[column_++][row_] = MapCharacterCode(byte);
  }
}

MapCells ParseMap(std::string_view bytes) {
  MapReader reader;
  reader.Read(bytes);
  return reader.Cells();
}

// The border columns are walls whole; an inner column is a wall at both ends and drawn between.
// The odds are copied for the reason the draws are a run: a cell is a byte, which the compiler
// must take for the odds too.
MapCells GenerateMap(Random& random, const MapOdds& odds) {
  const MapOdds drawnWith = odds;
  Random::Run draws(random);
  MapCells cells;
  cells.front().fill(kWall);
  cells.back().fill(kWall);
  for (std::size_t column = 1; column + 1 < kColumns; ++column) {
    std::array<CellCode, kRows>& cellsOfColumn = cells[column];
    cellsOfColumn.front() = kWall;
    for (std::size_t row = 1; row + 1 < kRows; ++row) {
      cellsOfColumn[row] = DrawInnerCell(draws, drawnWith);
    }
    cellsOfColumn.back() = kWall;
  }
  LayFixedWalls(cells);
  return cells;
}

// Laid out in a buffer of the text's fixed size, a byte a cell, rather than appended to a string a
// byte at a time: an experiment writes a map for every run.
std::string FormatMap(const MapCells& cells) {
  constexpr std::size_t kLine = kColumns + 2;
  std::array<char, kRows * kLine> text;
  for (std::size_t row = 0; row < kRows; ++row) {
    char* line = text.data() + row * kLine;
    for (std::size_t column = 0; column < kColumns; ++column) line[column] = cells[column][row];
    line[kColumns] = '\r';
    line[kColumns + 1] = '\n';
  }
  return std::string(text.data(), text.size());
}

}  // namespace world
