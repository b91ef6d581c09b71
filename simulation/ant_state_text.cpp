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

// Apart from the word at a time, which is written in line with the rest of the record.
[[gnu::noinline]] char* AppendMarksOneByOne(char* end, const ants::NeighbourMarks& marks) {
  for (std::size_t printed = 0; printed < 8; ++printed) end = AppendNumber(end, marks[printed]);
  return end;
}

// Marks are 0 to 3 unless set otherwise, so all eight are mostly printed as one word of digits,
// each byte's two bits set into a '0'.
char* AppendMarks(char* end, const ants::NeighbourMarks& marks) {
  using world::kEveryByte;
  static_assert(ants::MarkNone == 0 && ants::MarkKin == 3 && ('0' & 3) == 0);
  const uint64_t word = world::LoadWord(marks.data());
  if ((word & ~(uint64_t{3} * kEveryByte)) != 0) [[unlikely]]
    return AppendMarksOneByOne(end, marks);
  world::StoreWord(end, word | '0' * kEveryByte);
  return end + sizeof word;
}

// The record's fixed text is shared out among the words of the numbers on either side of it, and
// what is left over copied in as few fixed words as can be: the record of the example ant is
//   druh|: 2pol|oha: 12|:7 |cil:15:|9 vule|:40 vzd|alenost:|3 sami|cka:| 1 vek|:1 ene|rgie30 |
//   odstup:|00100300
// a move for each piece. The words and lengths are kept together, to be found from one place.
struct StateNumbers {
  NumberLengths<5> withFive;
  NumberLengths<2> withTwo;
  NumberInText<5> species{": ", "pol"};
  NumberInText<5> x{"oha: ", ""};
  NumberInText<2> y{":", " "};
  NumberInText<5> targetX{"cil:", ":"};
  NumberInText<5> targetY{"", " vule"};
  NumberInText<5> will{":", " vzd"};
  NumberInText<5> targetDistance{"", " sami"};
  NumberInText<5> female{" ", " vek"};
  NumberInText<5> age{":", " ene"};
  NumberInText<5> energy{"rgie", " "};
};
constexpr StateNumbers kNumbers;

}  // namespace

AntStateText FormatAntState(const ants::Ant& ant, AntStateLine line) {
  AntStateText out;
  char* end = line == AntStateLine::Log ? WriteAntState<AntStateLine::Log>(out.text.data(), ant)
                                        : WriteAntState<AntStateLine::Screen>(out.text.data(), ant);
  out.length = static_cast<std::size_t>(end - out.text.data());
  return out;
}

// The fields a record prints, all read before the first of its text is written: any write of
// text might change the ant, for all the compiler knows, so that a field read after one is read
// back from the ant's memory, where the turn's perception may not have done storing its target,
// will and distance, which the read must then wait on. The marks are read whole, as they were
// stored, which takes no wait.
struct PrintedFields {
  explicit PrintedFields(const ants::Ant& ant)
      : species(ant.species),
        x(ant.x),
        y(ant.y),
        targetX(ant.targetX),
        targetY(ant.targetY),
        will(ant.will),
        targetDistance(ant.targetDistance),
        female(ant.female()),
        age(ant.age()),
        energy(ant.energy()) {}

  uint8_t species;
  uint8_t x;
  uint8_t y;
  uint8_t targetX;
  uint8_t targetY;
  uint8_t will;
  uint8_t targetDistance;
  uint8_t female;
  uint8_t age;
  uint8_t energy;
};

template <AntStateLine kLine>
char* WriteAntState(char* end, const ants::Ant& ant) {
  const PrintedFields fields(ant);
  end = AppendFixed<"druh">(end);
  const StateNumbers& n = kNumbers;
  end = AppendNumberInText(end, n.species, n.withFive, fields.species);
  end = AppendNumberInText(end, n.x, n.withFive, fields.x);
  end = AppendNumberInText(end, n.y, n.withTwo, fields.y);
  end = AppendNumberInText(end, n.targetX, n.withFive, fields.targetX);
  end = AppendNumberInText(end, n.targetY, n.withFive, fields.targetY);
  end = AppendNumberInText(end, n.will, n.withFive, fields.will);
  end = AppendFixed<"alenost:">(end);
  end = AppendNumberInText(end, n.targetDistance, n.withFive, fields.targetDistance);
  end = AppendFixed<"cka:">(end);
  end = AppendNumberInText(end, n.female, n.withFive, fields.female);
  end = AppendNumberInText(end, n.age, n.withFive, fields.age);
  end = AppendNumberInText(end, n.energy, n.withFive, fields.energy);
  end = kLine == AntStateLine::Screen ? AppendFixed<" odstup:">(end) : AppendFixed<"odstup:">(end);
  return AppendMarks(end, ant.marks);
}

template char* WriteAntState<AntStateLine::Log>(char* end, const ants::Ant& ant);
template char* WriteAntState<AntStateLine::Screen>(char* end, const ants::Ant& ant);

}  // namespace driver
