#include "world/map.h"

#include <array>

#include "world/ones_drawn.h"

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
    // The flag outlives a call, so a CR LF split between two pieces still ends one line.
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

namespace {

// The inner cells of a generated map, drawn in turn. Where the block holds the three numbers a
// cell may take, and none of them could draw again, the cell is read off the byte of those three
// draws (OnesDrawn) and the numbers it takes are passed by; otherwise, at the end of a block, and
// for odds of 0, which take no number, the cell draws as DrawInnerCell does, and the bytes are
// found again from where that left the block.
class InnerCellDrawing {
 public:
  InnerCellDrawing(Random::Run& draws, const MapOdds& odds)
      : draws_(draws),
        odds_(odds),
        ones_({odds.food, odds.ants, odds.walls}),
        everyDrawTakesANumber_(odds.food != 0 && odds.ants != 0 && odds.walls != 0) {
    Classify();
  }

  // The place in the block and the bytes are kept in locals: a cell is a byte, which the compiler
  // must take for any of this drawing's own data, and would read them again after every cell.
  void Draw(CellCode* cells, std::size_t count) {
    std::size_t place = draws_.Place();
    const uint8_t* bytes = bytes_.data() - classifiedFrom_;
    const std::size_t lastFast = everyDrawTakesANumber_ ? TwisterBlocks::kBlock - 3 : 0;
    for (std::size_t cell = 0; cell < count; ++cell) {
      if (place <= lastFast && (bytes[place] & kMayDrawAgain) == 0) {
        const Outcome& outcome = kOutcomes[bytes[place]];
        cells[cell] = outcome.code;
        place += outcome.numbers;
        continue;
      }
      draws_.Pass(place - draws_.Place());
      cells[cell] = DrawInnerCell(draws_, odds_);
      Classify();
      place = draws_.Place();
      bytes = bytes_.data() - classifiedFrom_;
    }
    draws_.Pass(place - draws_.Place());
  }

 private:
  // What a cell becomes by which of its three draws give 1, food's first, and how many numbers
  // it takes: the first draw that gives 1 is the last it makes.
  struct Outcome {
    CellCode code;
    uint8_t numbers;
  };
  static constexpr std::array<Outcome, 8> kOutcomes = [] {
    std::array<Outcome, 8> outcomes{};
    for (std::size_t ones = 0; ones < outcomes.size(); ++ones) {
      if ((ones & 1) != 0) {
        outcomes[ones] = {kFood, 1};
      } else if ((ones & 2) != 0) {
        outcomes[ones] = {kAnt, 2};
      } else {
        outcomes[ones] = {(ones & 4) != 0 ? kWall : kEmpty, 3};
      }
    }
    return outcomes;
  }();

  void Classify() {
    classifiedFrom_ = draws_.Place();
    if (!everyDrawTakesANumber_) return;
    ones_.Classify(draws_.Numbers().data() + classifiedFrom_,
                   TwisterBlocks::kBlock - classifiedFrom_, bytes_.data());
  }

  Random::Run& draws_;
  const MapOdds odds_;
  const OnesDrawn ones_;
  const bool everyDrawTakesANumber_;
  std::size_t classifiedFrom_ = 0;
  std::array<uint8_t, TwisterBlocks::kBlock> bytes_;
};

}  // namespace

// The border columns are walls whole; an inner column is a wall at both ends and drawn between.
MapCells GenerateMap(Random& random, const MapOdds& odds) {
  Random::Run draws(random);
  InnerCellDrawing inner(draws, odds);
  MapCells cells;
  cells.front().fill(kWall);
  cells.back().fill(kWall);
  for (std::size_t column = 1; column + 1 < kColumns; ++column) {
    std::array<CellCode, kRows>& cellsOfColumn = cells[column];
    cellsOfColumn.front() = kWall;
    inner.Draw(&cellsOfColumn[1], kRows - 2);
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
