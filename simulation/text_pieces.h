// Text written straight into a buffer that has room enough, for the lines written by the
// thousand: the turn log's records and the survivors listing. Each gives the new end.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace driver {

inline char* Append(char* end, std::string_view piece) {
  return piece.copy(end, piece.size()) + end;
}

// The decimal digits of every byte value, and how many they are.
struct Digits {
  std::array<char, 3> text;
  uint8_t count;
};
static_assert(sizeof(Digits) == 4);

inline constexpr auto kDigitsOf = [] {
  std::array<Digits, 256> digits{};
  for (std::size_t value = 0; value < digits.size(); ++value) {
    Digits& d = digits[value];
    if (value >= 100) d.text[d.count++] = static_cast<char>('0' + value / 100);
    if (value >= 10) d.text[d.count++] = static_cast<char>('0' + value / 10 % 10);
    d.text[d.count++] = static_cast<char>('0' + value % 10);
  }
  return digits;
}();

// A number is copied four places wide whatever its digits, in one move, so the room must reach
// three places past the longest text: what lies past the number is written over next.
inline constexpr std::size_t kNumberSpill = sizeof(Digits) - 1;

inline char* AppendNumber(char* end, uint8_t value) {
  const Digits& digits = kDigitsOf[value];
  std::memcpy(end, &digits, sizeof digits);
  return end + digits.count;
}

}  // namespace driver
