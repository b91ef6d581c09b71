/*
 * Loads the map at a path chunk by chunk through a MapReader, or, when OpenForReading returns
 * false, generates a map, saves it and returns those same cells.
 */
#include "world/map_file.h"

namespace world {
namespace {

MapCells ReadMap(console::TextFile& file) {
  MapReader reader;
  while (!reader.Complete()) {
    std::string_view chunk = console::ReadChunk(file);
    // An empty chunk stops the loop even before the map is complete; rows not reached stay empty.
    if (chunk.empty()) break;
    reader.Read(chunk);
  }
  return reader.Cells();
}

void SaveMap(const MapCells& cells, const std::string& path, console::FileNumbers& numbers) {
  console::TextFile file;
  console::CreateReplacement(file, path, numbers);
  console::WriteText(file, FormatMap(cells));
  console::CloseFile(file);
}

}  // namespace

MapCells LoadMap(const std::string& path, console::FileNumbers& numbers, Random& random,
                 const MapOdds& odds) {
  console::TextFile file;
  if (console::OpenForReading(file, path, numbers)) {
    MapCells cells = ReadMap(file);
    console::CloseFile(file);
    return cells;
  }
  MapCells cells = GenerateMap(random, odds);
  SaveMap(cells, path, numbers);
  return cells;
}

}  // namespace world
