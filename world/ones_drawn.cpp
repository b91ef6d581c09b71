#include "world/ones_drawn.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace world {
namespace {

constexpr uint8_t kFirst = 1 | kMayDrawAgain, kSecond = 2 | kMayDrawAgain,
                  kThird = 4 | kMayDrawAgain;

// The byte of each number alone: bit k when its draw below bound k gives 1, kMayDrawAgain when
// its draw below any bound may take another number. The low half of a number times n is below n
// for the numbers whose reduction may draw again (see Random::Reduced).
uint8_t ByteOfNumber(const std::array<OnesDrawn::Ones, 3>& ones, uint32_t number) {
  unsigned byte = 0;
  bool mayDrawAgain = false;
  for (unsigned k = 0; k < 3; ++k) {
    byte |= unsigned{number - ones[k].first < ones[k].span} << k;
    mayDrawAgain |= number * ones[k].bound < ones[k].bound;
  }
  return static_cast<uint8_t>(byte | (mayDrawAgain ? kMayDrawAgain : 0));
}

// The bytes of three numbers in a row from the bytes of each.
[[gnu::always_inline]] inline void JoinThrees(const uint8_t* ofNumber, std::size_t count,
                                              uint8_t* bytes) {
  for (std::size_t i = 0; i + 2 < count; ++i) {
    bytes[i] = static_cast<uint8_t>((ofNumber[i] & kFirst) | (ofNumber[i + 1] & kSecond) |
                                    (ofNumber[i + 2] & kThird));
  }
}

void ClassifyEach(const std::array<OnesDrawn::Ones, 3>& ones, const uint32_t* numbers,
                  std::size_t count, uint8_t* bytes) {
  std::array<uint8_t, TwisterBlocks::kBlock> ofNumber;
  for (std::size_t i = 0; i < count; ++i) ofNumber[i] = ByteOfNumber(ones, numbers[i]);
  JoinThrees(ofNumber.data(), count, bytes);
}

#if defined(__x86_64__)
// Eight numbers at a time. An unsigned a < b is the signed (a ^ 2^31) < (b ^ 2^31), which AVX2
// compares in one step; for a = number - first, a ^ 2^31 is the number less first ^ 2^31.
[[gnu::target("avx2")]] void ClassifyEightAtATime(const std::array<OnesDrawn::Ones, 3>& ones,
                                                  const uint32_t* numbers, std::size_t count,
                                                  uint8_t* bytes) {
  constexpr uint32_t kSign = 0x80000000;
  __m256i firsts[3], spans[3], bounds[3];
  for (std::size_t k = 0; k < 3; ++k) {
    firsts[k] = _mm256_set1_epi32(static_cast<int>(ones[k].first ^ kSign));
    spans[k] = _mm256_set1_epi32(static_cast<int>(ones[k].span ^ kSign));
    bounds[k] = _mm256_set1_epi32(static_cast<int>(ones[k].bound));
  }
  const __m256i sign = _mm256_set1_epi32(static_cast<int>(kSign));
  const __m256i mayDrawAgain = _mm256_set1_epi32(kMayDrawAgain);
  std::array<uint8_t, TwisterBlocks::kBlock> ofNumber;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i number = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(numbers + i));
    __m256i byte = _mm256_setzero_si256();
    __m256i again = _mm256_setzero_si256();
    for (std::size_t k = 0; k < 3; ++k) {
      __m256i one = _mm256_cmpgt_epi32(spans[k], _mm256_sub_epi32(number, firsts[k]));
      byte = _mm256_or_si256(byte, _mm256_and_si256(one, _mm256_set1_epi32(1 << k)));
      __m256i low = _mm256_xor_si256(_mm256_mullo_epi32(number, bounds[k]), sign);
      again = _mm256_or_si256(again, _mm256_cmpgt_epi32(_mm256_xor_si256(bounds[k], sign), low));
    }
    byte = _mm256_or_si256(byte, _mm256_and_si256(again, mayDrawAgain));
    // Each lane's byte is its low byte: two packs leave lanes 0-3 and 4-7 in the first and
    // the fifth word.
    __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(byte, byte), byte);
    uint64_t words = static_cast<uint64_t>(_mm256_extract_epi32(packed, 0)) |
                     static_cast<uint64_t>(static_cast<uint32_t>(_mm256_extract_epi32(packed, 4)))
                         << 32;
    std::memcpy(ofNumber.data() + i, &words, sizeof words);
  }
  for (; i < count; ++i) ofNumber[i] = ByteOfNumber(ones, numbers[i]);
  JoinThrees(ofNumber.data(), count, bytes);
}
#endif

}  // namespace

OnesDrawn::OnesDrawn(const std::array<uint16_t, 3>& bounds)
    : ones_{OnesOf(bounds[0]), OnesOf(bounds[1]), OnesOf(bounds[2])} {}

void OnesDrawn::Classify(const uint32_t* numbers, std::size_t count, uint8_t* bytes,
                         TwisterBlocks::Width width) const {
#if defined(__x86_64__)
  if (width == TwisterBlocks::Width::kEight)
    return ClassifyEightAtATime(ones_, numbers, count, bytes);
#endif
  ClassifyEach(ones_, numbers, count, bytes);
}

}  // namespace world
