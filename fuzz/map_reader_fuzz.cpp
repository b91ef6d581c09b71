// Fuzz target for the map reader: any bytes must read into a map of the five cell codes, laid row
// by row exactly as the lines of the text split, whatever the pieces the bytes come in.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "world/map.h"

namespace {

constexpr std::size_t kLongestLine = 255;
constexpr char kEndOfTextMark = 26;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

[[noreturn]] void Fail(const char* what, std::size_t row, std::size_t column) {
  std::fprintf(stderr, "map reader fault: %s (row %zu, column %zu)\n", what, row, column);
  std::abort();
}

// The lines of the text as the map format defines them, worked out independently of the reader:
// byte 26 ends the text, a CR ends a line and takes one LF right after it along, a lone LF ends
// a line too, and only the first 255 characters of a line are kept.
std::vector<std::string> ExpectedLines(std::string_view bytes) {
  std::string_view text = bytes.substr(0, bytes.find(kEndOfTextMark));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, std::min(end - start, kLongestLine)));
    start = end + 1;
    if (end < text.size() && text[end] == kCarriageReturn && start < text.size() &&
        text[start] == kLineFeed) {
      ++start;
    }
  }
  return lines;
}

char ExpectedCell(const std::vector<std::string>& lines, std::size_t row, std::size_t column) {
  if (row >= lines.size() || column >= lines[row].size()) return world::kEmpty;
  char character = lines[row][column];
  return std::string_view("mzjx").find(character) == std::string_view::npos ? world::kEmpty
                                                                            : character;
}

void CheckCells(const world::MapCells& cells, const std::vector<std::string>& lines) {
  for (std::size_t row = 0; row < world::kRows; ++row) {
    for (std::size_t column = 0; column < world::kColumns; ++column) {
      char cell = cells[column][row];
      if (std::string_view(".zjxm").find(cell) == std::string_view::npos) {
        Fail("cell holds no cell code", row + 1, column + 1);
      }
      if (cell != ExpectedCell(lines, row, column)) {
        Fail("cell differs from the text", row + 1, column + 1);
      }
    }
  }
}

// The text read in pieces whose lengths the first bytes of the input choose.
world::MapCells ReadInPieces(std::string_view text) {
  world::MapReader reader;
  std::size_t piece = text.empty() ? 1 : 1 + static_cast<uint8_t>(text.front()) % 97;
  for (std::size_t at = 0; at < text.size() && !reader.Complete();) {
    reader.Read(text.substr(at, piece));
    at += piece;
    piece = 1 + (piece * 31 + 7) % 113;
  }
  return reader.Cells();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = ExpectedLines(text);
  world::MapCells whole = world::ParseMap(text);
  CheckCells(whole, lines);
  if (ReadInPieces(text) != whole) Fail("reading in pieces gave another map", 0, 0);
  return 0;
}
