#include "world/map_file.h"

#include "console/console.h"

namespace world {

// Cells past the end of a short line, and rows past the end of a short file, are empty: ReadLine
// gives an empty line once the text has ended.
static void ReadMap(console::TextFile& file) {
  for (int row = 1; row <= kRows; ++row) {
    std::string line = console::ReadLine(file);
    for (int column = 1; column <= kColumns; ++column) {
      auto index = static_cast<std::size_t>(column - 1);
      MapCell(column, row) = index < line.size() ? MapCharacterCode(line[index]) : kEmpty;
    }
  }
}

static bool OnBorder(int column, int row) {
  return column == 1 || column == kColumns || row == 1 || row == kRows;
}

static CellCode DrawInnerCell() {
  if (console::RandomBelow(40) == 1) return kFood;
  if (console::RandomBelow(100) == 1) return kAnt;
  if (console::RandomBelow(100) == 1) return kWall;
  return kEmpty;
}

static void LayFixedWalls() {
  for (int column = kColumns; column >= 39; --column) MapCell(column, 24) = kWall;
  for (int row = 1; row <= 24; ++row) MapCell(26, row) = kWall;
  for (int column = 19; column <= 59; ++column) MapCell(column, 36) = kWall;
}

static void GenerateMap() {
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      MapCell(column, row) = OnBorder(column, row) ? kWall : DrawInnerCell();
    }
  }
  LayFixedWalls();
}

static void SaveMap() {
  console::TextFile file;
  console::CreateForWriting(file, kMapFileName);
  // A map cut short by a full disk would be read by the next run as a different world.
  file.removeIfUnfinished = true;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column)
      console::WriteChar(file, MapCell(column, row));
    console::EndLine(file);
  }
  console::CloseFile(file);
}

void LoadWorld() {
  console::TextFile file;
  if (console::OpenForReading(file, kMapFileName)) {
    ReadMap(file);
    console::CloseFile(file);
    return;
  }
  GenerateMap();
  SaveMap();
}

}  // namespace world
