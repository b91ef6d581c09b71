// Text written straight into a buffer that has room enough, for the lines written by the
// thousand: the turn log's records and the survivors listing. Each gives the new end.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace driver {

constexpr char* Append(char* end, std::string_view piece) {
  return piece.copy(end, piece.size()) + end;
}

// Fixed text of up to eight places, copied four or eight places wide in one move whatever its
// length: what lies past it is written over next. Given as AppendFixed<"text">(end).
template <std::size_t kSize>
struct FixedText {
  static constexpr std::size_t kLength = kSize - 1;
  static constexpr std::size_t kWidth = kLength <= 4 ? 4 : 8;
  static_assert(kLength <= 8);

  constexpr FixedText(const char (&text)[kSize]) {  // NOLINT: made from the literal it stands for
    for (std::size_t place = 0; place < kLength; ++place) bytes[place] = text[place];
  }

  std::array<char, kWidth> bytes{};
};

// The text is copied as a number, which the compiler writes as an immediate rather than loading it
// from memory first.
template <FixedText kText>
char* AppendFixed(char* end) {
  using Word = std::conditional_t<kText.kWidth == 4, uint32_t, uint64_t>;
  constexpr Word word = std::bit_cast<Word>(kText.bytes);
  std::memcpy(end, &word, sizeof word);
  return end + kText.kLength;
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

// How many places a number's digits and `kTextLength` places of text about them take, for every
// byte value: a word each, which a writer adds to its end straight from the table.
template <std::size_t kTextLength>
struct NumberLengths {
  constexpr NumberLengths() {
    for (std::size_t value = 0; value < places.size(); ++value) {
      places[value] = kDigitsOf[value].count + kTextLength;
    }
  }

  std::array<std::size_t, 256> places{};
};

// A byte's digits with `kTextLength` places of fixed text on either side, laid out in a word for
// every value, so that a number and the text about it are copied in one move. A number takes up
// to three of the eight places, which leaves five for the text.
template <std::size_t kTextLength>
struct NumberInText {
  static constexpr std::size_t kWidth = 8;
  static_assert(kTextLength <= kWidth - 3);

  constexpr NumberInText(std::string_view before, std::string_view after) {
    if (before.size() + after.size() != kTextLength) throw "the text is not of its given length";
    for (std::size_t value = 0; value < words.size(); ++value) {
      const Digits& digits = kDigitsOf[value];
      char* end = Append(words[value].data(), before);
      Append(Append(end, std::string_view(digits.text.data(), digits.count)), after);
    }
  }

  std::array<std::array<char, kWidth>, 256> words{};
};

// The word is copied whole: what lies past the text is written over next.
template <std::size_t kTextLength>
char* AppendNumberInText(char* end, const NumberInText<kTextLength>& number,
                         const NumberLengths<kTextLength>& lengths, uint8_t value) {
  std::memcpy(end, number.words[value].data(), NumberInText<kTextLength>::kWidth);
  return end + lengths.places[value];
}

}  // namespace driver
