#include "simulation/text_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace driver {
namespace {

// What a plain formatter makes of the value.
std::string Formatted(int value) {
  std::array<char, 8> digits{};
  const auto result = std::to_chars(digits.begin(), digits.end(), value);
  return std::string(digits.begin(), result.ptr);
}

// Room for a piece, filled with a mark that shows how far a copy reached.
constexpr char kUntouched = '~';
std::array<char, 24> Room() {
  std::array<char, 24> room;
  room.fill(kUntouched);
  return room;
}

std::size_t Reach(const std::array<char, 24>& room) {
  return room.size() - static_cast<std::size_t>(std::count(room.begin(), room.end(), kUntouched));
}

TEST(TextPieces, EveryByteIsWrittenAsAPlainFormatterWritesIt) {
  for (int value = 0; value < 256; ++value) {
    auto room = Room();
    char* end = AppendNumber(room.data(), static_cast<uint8_t>(value));
    EXPECT_EQ(std::string(room.data(), end), Formatted(value));
    EXPECT_LE(Reach(room), Formatted(value).size() + kNumberSpill);
  }
}

// Text of every length a word leaves room for, on one side, the other or both: at every value the
// word holds the text, the digits a plain formatter writes, and the text after, and the end given
// is just past them; the copy reaches eight places, never more.
template <std::size_t kTextLength>
void ExpectEveryValueBetween(std::string_view before, std::string_view after) {
  const NumberInText<kTextLength> number(before, after);
  const NumberLengths<kTextLength> lengths;
  for (int value = 0; value < 256; ++value) {
    auto room = Room();
    char* end = AppendNumberInText(room.data(), number, lengths, static_cast<uint8_t>(value));
    EXPECT_EQ(std::string(room.data(), end),
              std::string(before) + Formatted(value) + std::string(after))
        << "between '" << before << "' and '" << after << "'";
    EXPECT_EQ(Reach(room), NumberInText<kTextLength>::kWidth);
  }
}

TEST(TextPieces, ANumberInTextIsItsDigitsBetweenItsTexts) {
  ExpectEveryValueBetween<0>("", "");
  ExpectEveryValueBetween<1>(":", "");
  ExpectEveryValueBetween<2>(":", " ");
  ExpectEveryValueBetween<5>("", " vule");
  ExpectEveryValueBetween<5>("oha: ", "");
  ExpectEveryValueBetween<5>("rgie", " ");
}

template <FixedText kText>
void ExpectFixedCopy(std::string_view text, std::size_t width) {
  auto room = Room();
  char* end = AppendFixed<kText>(room.data());
  EXPECT_EQ(std::string(room.data(), end), text);
  EXPECT_EQ(Reach(room), width) << text;
}

TEST(TextPieces, FixedTextIsCopiedFourOrEightWide) {
  ExpectFixedCopy<"a">("a", 4);
  ExpectFixedCopy<"druh">("druh", 4);
  ExpectFixedCopy<"odstup:">("odstup:", 8);
  ExpectFixedCopy<"alenost:">("alenost:", 8);
}

}  // namespace
}  // namespace driver
