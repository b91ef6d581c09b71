/*
 * Puts an ant's fields and their labels one after another into a fixed array, each piece going in
 * at `length` and moving it on, so the order of the calls is the order of the text.
 */
#include "driver/ant_state_text.h"

namespace driver {
namespace {

// The eight neighbour marks in the order they are printed: the row above, left to right, then
// the left and right neighbours, then the row below.
constexpr std::array<std::size_t, 8> kPrintedMarkOrder{
    ants::MarkIndex(-1, -1), ants::MarkIndex(0, -1), ants::MarkIndex(1, -1), ants::MarkIndex(-1, 0),
    ants::MarkIndex(1, 0),   ants::MarkIndex(-1, 1), ants::MarkIndex(0, 1),  ants::MarkIndex(1, 1)};

// The line must fit the 160 characters of `text`. With the 9-character label the labels take 71,
// and 18 numbers of up to three digits take 54, so 125 at most.
void Append(AntStateText& out, std::string_view piece) {
  for (char c : piece) out.text[out.length++] = c;
}

// Leaves out leading zeros but gives 0 its one digit: 207 becomes 2, then 20 % 10 = 0, then 7.
void AppendNumber(AntStateText& out, uint8_t value) {
  if (value >= 100) out.text[out.length++] = static_cast<char>('0' + value / 100);
  if (value >= 10) out.text[out.length++] = static_cast<char>('0' + value / 10 % 10);
  out.text[out.length++] = static_cast<char>('0' + value % 10);
}

}  // namespace

AntStateText FormatAntState(const ants::Ant& ant, std::string_view marksLabel) {
  AntStateText out;
  Append(out, "druh: ");
  AppendNumber(out, ant.species);
  Append(out, "poloha: ");
  AppendNumber(out, ant.x);
  Append(out, ":");
  AppendNumber(out, ant.y);
  Append(out, " cil:");
  AppendNumber(out, ant.targetX);
  Append(out, ":");
  AppendNumber(out, ant.targetY);
  Append(out, " vule:");
  AppendNumber(out, ant.will);
  Append(out, " vzdalenost:");
  AppendNumber(out, ant.targetDistance);
  Append(out, " samicka: ");
  AppendNumber(out, ant.female);
  Append(out, " vek:");
  AppendNumber(out, ant.age);
  Append(out, " energie");
  AppendNumber(out, ant.energy);
  Append(out, marksLabel);
  for (std::size_t index : kPrintedMarkOrder) AppendNumber(out, ant.marks[index]);
  return out;
}

}  // namespace driver
