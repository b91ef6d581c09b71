#include "simulation/ant_state_text.h"

#include <cstdint>

#include "simulation/text_pieces.h"
#include "world/byte_words.h"

namespace driver {
namespace {

// The eight neighbour marks are kept in the order they are printed, the centre's after them.
static_assert(ants::MarkIndex(-1, -1) == 0 && ants::MarkIndex(0, -1) == 1 &&
              ants::MarkIndex(1, -1) == 2 && ants::MarkIndex(-1, 0) == 3 &&
              ants::MarkIndex(1, 0) == 4 && ants::MarkIndex(-1, 1) == 5 &&
              ants::MarkIndex(0, 1) == 6 && ants::MarkIndex(1, 1) == 7);

// Marks are 0 to 3 unless set otherwise, so all eight are mostly printed as one word of digits.
char* AppendMarks(char* end, const ants::NeighbourMarks& marks) {
  using world::kEveryByte;
  uint64_t word = world::LoadWord(marks.data());
  // A byte below 0x80 takes 0x76 without carrying into the next, and stays below 0x80 if it was
  // at most 9.
  if ((((word + 0x76 * kEveryByte) | word) & 0x80 * kEveryByte) == 0) {
    world::StoreWord(end, word + '0' * kEveryByte);
    return end + sizeof word;
  }
  for (std::size_t printed = 0; printed < 8; ++printed) end = AppendNumber(end, marks[printed]);
  return end;
}

}  // namespace

AntStateText FormatAntState(const ants::Ant& ant, AntStateLine line) {
  AntStateText out;
  out.length =
      static_cast<std::size_t>(WriteAntState(out.text.data(), ant, line) - out.text.data());
  return out;
}

char* WriteAntState(char* end, const ants::Ant& ant, AntStateLine line) {
  end = Append(end, "druh: ");
  end = AppendNumber(end, ant.species);
  end = Append(end, "poloha: ");
  end = AppendNumber(end, ant.x);
  end = Append(end, ":");
  end = AppendNumber(end, ant.y);
  end = Append(end, " cil:");
  end = AppendNumber(end, ant.targetX);
  end = Append(end, ":");
  end = AppendNumber(end, ant.targetY);
  end = Append(end, " vule:");
  end = AppendNumber(end, ant.will);
  end = Append(end, " vzdalenost:");
  end = AppendNumber(end, ant.targetDistance);
  end = Append(end, " samicka: ");
  end = AppendNumber(end, ant.female());
  end = Append(end, " vek:");
  end = AppendNumber(end, ant.age());
  end = Append(end, " energie");
  end = AppendNumber(end, ant.energy());
  if (line == AntStateLine::Screen) *end++ = ' ';
  end = Append(end, " odstup:");
  return AppendMarks(end, ant.marks);
}

}  // namespace driver
