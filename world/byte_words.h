// Eight bytes taken as one word, so that a test of all eight is a few operations on the word
// rather than a branch per byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace world {

inline constexpr uint64_t kEveryByte = 0x0101010101010101;

// The eight bytes from `bytes` on, byte i of the word standing for bytes[i].
inline uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return std::endian::native == std::endian::little ? word : __builtin_bswap64(word);
}

// Writes the word as eight bytes from `bytes` on, bytes[i] taking byte i.
inline void StoreWord(void* bytes, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

// Bit i set where byte i of `word` is not 0.
constexpr uint64_t NonZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7f * kEveryByte;
  uint64_t high = (((word & kLow7) + kLow7) | word) & (0x80 * kEveryByte);
  return (high >> 7) * 0x0102040810204080 >> 56;
}
static_assert(NonZeroBytes(0x8000'0100'0000'7f00) == 0b1010'0010);

}  // namespace world
