// Fuzz target for the two readers of the map file: any bytes as "mapa.txt" must load into a map
// of the five cell codes, laid row by row exactly as the lines of the file split, and ReadLine
// must give those same lines, each at most 255 characters, then empty lines once the text ends.
//
// Each input is written once to "mapa.txt" in a private folder on a memory file system, since
// the reader only reads that name in the current folder.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "world/map_file.h"
#include "world/world.h"

namespace {

constexpr std::size_t kLongestLine = 255;
constexpr char kEndOfTextMark = 26;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNotLoaded = '\0';

std::string scratchFolder;

[[noreturn]] void Fail(const char* what, std::size_t row, std::size_t column) {
  std::fprintf(stderr, "map reader fault: %s (row %zu, column %zu)\n", what, row, column);
  std::abort();
}

// The lines of the file as the map format defines them, worked out independently of ReadLine:
// byte 26 ends the text, a CR ends a line and takes one LF right after it along, a lone LF is an
// ordinary character, and only the first 255 characters of a line are kept.
std::vector<std::string> ExpectedLines(std::string_view bytes) {
  std::string_view text = bytes.substr(0, bytes.find(kEndOfTextMark));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(kCarriageReturn, start), text.size());
    lines.emplace_back(text.substr(start, std::min(end - start, kLongestLine)));
    start = end + 1;
    if (start < text.size() && text[start] == kLineFeed) ++start;
  }
  return lines;
}

char ExpectedCell(const std::vector<std::string>& lines, std::size_t row, std::size_t column) {
  if (row >= lines.size() || column >= lines[row].size()) return world::kEmpty;
  char character = lines[row][column];
  return std::string_view("mzjx").find(character) == std::string_view::npos ? world::kEmpty
                                                                            : character;
}

void WriteMapFile(const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(world::kMapFileName, "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    std::perror("fuzz: writing mapa.txt");
    std::exit(1);
  }
}

void CheckLineReader(const std::vector<std::string>& lines) {
  console::TextFile file;
  if (!console::OpenForReading(file, world::kMapFileName)) Fail("file not opened", 0, 0);
  // Two calls past the last line show that the end of the text stays the end.
  for (std::size_t row = 0; row < lines.size() + 2; ++row) {
    std::string line = console::ReadLine(file);
    if (line.size() > kLongestLine) Fail("line longer than 255 characters", row + 1, 0);
    const std::string expected = row < lines.size() ? lines[row] : std::string();
    if (line != expected) Fail("ReadLine gave another line", row + 1, 0);
  }
  if (!file.endOfText) Fail("text not ended after its last line", lines.size(), 0);
  console::CloseFile(file);
}

void CheckLoadedMap(const std::vector<std::string>& lines) {
  for (auto& column : world::WorldMap) column.fill(kNotLoaded);
  world::LoadWorld();
  for (std::size_t row = 0; row < world::kRows; ++row) {
    for (std::size_t column = 0; column < world::kColumns; ++column) {
      char cell = world::WorldMap[column][row];
      if (std::string_view(".zjxm").find(cell) == std::string_view::npos) {
        Fail("cell holds no cell code", row + 1, column + 1);
      }
      if (cell != ExpectedCell(lines, row, column))
        Fail("cell differs from the file", row + 1, column + 1);
    }
  }
}

void RemoveScratchFolder() {
  std::string map = scratchFolder + "/" + world::kMapFileName;
  ::unlink(map.c_str());
  ::rmdir(scratchFolder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  pattern += "/tarvolin-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
    std::perror("fuzz: scratch folder");
    std::exit(1);
  }
  scratchFolder = pattern;
  std::atexit(RemoveScratchFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  WriteMapFile(data, size);
  std::vector<std::string> lines =
      ExpectedLines(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckLineReader(lines);
  CheckLoadedMap(lines);
  return 0;
}
