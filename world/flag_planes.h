// A scan's flags sorted into planes: for each flag asked for, the set of the cells showing it,
// as far as they lie within a set of cells the caller asks for, or every cell for none (nullptr),
// which spares the sort the cutting down. A flag of 0 asks for no cell at
// all: its plane stays empty, for a caller that wants one in its place.
// What the cells show follows no pattern that a processor could predict, so the wide sorts take
// no cell alone: a flag's bit is shifted to the top of its byte and the tops of sixteen or
// thirty-two bytes are taken at once. Every x86-64 processor sorts sixteen at a time, those with
// AVX2 thirty-two; other processors take a cell at a time, the sort the wide ones must agree with.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "world/processor.h"
#include "world/vision.h"

namespace world {

template <std::size_t kCount>
using FlagPlanes = std::array<ScanSet, kCount>;

constexpr int BitOf(uint8_t flag) {
  return std::countr_zero(flag);
}

// Each plane cut down to the cells `within`, unless that is every cell (nullptr).
template <std::size_t kCount>
inline void KeepWithin(FlagPlanes<kCount>& planes, const ScanSet* within) {
  if (within == nullptr) return;
  const std::array<uint64_t, 4> words = within->words;
  for (ScanSet& plane : planes) {
    for (std::size_t i = 0; i < words.size(); ++i) plane.words[i] &= words[i];
  }
}

template <uint8_t... kFlags>
FlagPlanes<sizeof...(kFlags)> PlanesOneAtATime(const ScanFlags& flags, const ScanSet* within) {
  FlagPlanes<sizeof...(kFlags)> planes;
  for (std::size_t cell = 0; cell < kScanCells; ++cell) {
    std::size_t plane = 0;
    ((planes[plane++].words[cell / 64] |= uint64_t{(flags[cell] & kFlags) != 0} << (cell % 64)),
     ...);
  }
  KeepWithin(planes, within);
  return planes;
}

#if defined(__x86_64__)
// Which of sixteen (thirty-two) cells show the flag, bit i for cell i.
template <uint8_t kFlag>
uint16_t TopsOfSixteen(__m128i cells) {
  if constexpr (kFlag == 0) {
    return 0;
  } else {
    return static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(cells, 7 - BitOf(kFlag))));
  }
}

template <uint8_t kFlag>
__attribute__((target("avx2"))) uint32_t TopsOfThirtyTwo(__m256i cells) {
  if constexpr (kFlag == 0) {
    return 0;
  } else {
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(cells, 7 - BitOf(kFlag))));
  }
}

// The wide sorts cut each part of a word down to the cells kept as it is made, in a register.
// Made whole and cut down after, the planes were written a word at a time and read back four
// words at once, a read that waits until the words are written. Every cell is kept as a set of
// all ones, whose cutting down the compiler leaves out.
constexpr std::array<uint64_t, 4> kEveryBit = {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0},
                                               ~uint64_t{0}};

// GCC would gather the words of two planes into vector registers to cut them down, with more
// moves than the cutting saves; the wide sorts keep their words in general registers.
#if defined(__clang__)
#define TARVOLIN_WORDS_IN_GENERAL_REGISTERS
#else
#define TARVOLIN_WORDS_IN_GENERAL_REGISTERS __attribute__((optimize("no-tree-slp-vectorize")))
#endif

template <uint8_t... kFlags>
[[gnu::always_inline]] inline TARVOLIN_WORDS_IN_GENERAL_REGISTERS FlagPlanes<sizeof...(kFlags)>
SixteenAtATimeWithin(const ScanFlags& flags, const std::array<uint64_t, 4>& keep) {
  static_assert(kScanCells % 16 == 0 && 64 % 16 == 0);
  FlagPlanes<sizeof...(kFlags)> planes;
#pragma GCC unroll 14
  for (std::size_t first = 0; first < kScanCells; first += 16) {
    __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&flags[first]));
    std::size_t plane = 0;
    ((planes[plane++].words[first / 64] |=
      (uint64_t{TopsOfSixteen<kFlags>(cells)} << (first % 64)) & keep[first / 64]),
     ...);
  }
  return planes;
}

template <uint8_t... kFlags>
TARVOLIN_WORDS_IN_GENERAL_REGISTERS FlagPlanes<sizeof...(kFlags)> PlanesSixteenAtATime(
    const ScanFlags& flags, const ScanSet* within) {
  return within == nullptr ? SixteenAtATimeWithin<kFlags...>(flags, kEveryBit)
                           : SixteenAtATimeWithin<kFlags...>(flags, within->words);
}

template <uint8_t... kFlags>
[[gnu::always_inline]] inline __attribute__((target("avx2")))
TARVOLIN_WORDS_IN_GENERAL_REGISTERS FlagPlanes<sizeof...(kFlags)>
ThirtyTwoAtATimeWithin(const ScanFlags& flags, const std::array<uint64_t, 4>& keep) {
  static_assert(kScanCells % 32 == 0);
  FlagPlanes<sizeof...(kFlags)> planes;
#pragma GCC unroll 7
  for (std::size_t first = 0; first < kScanCells; first += 32) {
    __m256i cells = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&flags[first]));
    std::size_t plane = 0;
    ((planes[plane++].words[first / 64] |=
      (uint64_t{TopsOfThirtyTwo<kFlags>(cells)} << (first % 64)) & keep[first / 64]),
     ...);
  }
  return planes;
}

template <uint8_t... kFlags>
__attribute__((target("avx2"))) TARVOLIN_WORDS_IN_GENERAL_REGISTERS FlagPlanes<sizeof...(kFlags)>
PlanesThirtyTwoAtATime(const ScanFlags& flags, const ScanSet* within) {
  return within == nullptr ? ThirtyTwoAtATimeWithin<kFlags...>(flags, kEveryBit)
                           : ThirtyTwoAtATimeWithin<kFlags...>(flags, within->words);
}

#undef TARVOLIN_WORDS_IN_GENERAL_REGISTERS

#endif

}  // namespace world
