// Random numbers: std::mt19937 and a fixed reduction to 0..n-1, so that a run can be repeated
// from its seed and checked against an independent implementation of both.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "console/console_state.h"

namespace console {

namespace {

std::mt19937 generator;
uint32_t usedSeed = 0;
bool seedFixed = false;
uint32_t fixedSeed = 0;

// Written from signal handlers too, so it is built once when the seed is set.
char seedLine[40];
std::size_t seedLineLength = 0;
volatile std::sig_atomic_t seedReported = 0;

std::vector<uint16_t> scriptedValues;
std::size_t nextScripted = 0;

void Seed(uint32_t seed) {
  usedSeed = seed;
  generator.seed(seed);
  static constexpr std::string_view kPrefix = "tarvolin: seed ";
  std::copy(kPrefix.begin(), kPrefix.end(), seedLine);
  char* end = std::to_chars(seedLine + kPrefix.size(), seedLine + sizeof seedLine - 1, seed).ptr;
  *end++ = '\n';
  seedLineLength = static_cast<std::size_t>(end - seedLine);
}

uint32_t ClockSeed() {
  auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  auto bits = static_cast<uint64_t>(ticks);
  return static_cast<uint32_t>(bits ^ (bits >> 32));
}

uint16_t NextScripted(uint16_t n) {
  uint16_t value = scriptedValues[nextScripted++];
  if (value >= n) {
    std::fprintf(stderr, "ScriptRandom: scripted value %u is not below %u\n", value, n);
    std::abort();
  }
  return value;
}

// Multiply-and-shift with rejection of the few low products that would bias the result.
uint32_t DrawBelow(uint16_t n) {
  uint64_t product = uint64_t{generator()} * n;
  auto low = static_cast<uint32_t>(product);
  if (low < n) {
    uint32_t threshold = static_cast<uint32_t>(-uint32_t{n}) % n;
    while (low < threshold) {
      product = uint64_t{generator()} * n;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

}  // namespace

void FixSeed(uint32_t seed) {
  seedFixed = true;
  fixedSeed = seed;
  Seed(seed);
}

void SeedRandomFromClock() {
  Seed(seedFixed ? fixedSeed : ClockSeed());
}

uint32_t UsedSeed() {
  return usedSeed;
}

uint16_t RandomBelow(uint16_t n) {
  if (n == 0) return 0;
  if (nextScripted < scriptedValues.size()) [[unlikely]] {
    return NextScripted(n);
  }
  return static_cast<uint16_t>(DrawBelow(n));
}

std::string_view SeedLine() {
  return std::string_view(seedLine, seedLineLength);
}

void ReportSeed() {
  if (seedLineLength == 0 || seedReported) return;
  seedReported = 1;
  WriteAll(2, SeedLine());
}

void ResetRandom() {
  seedFixed = false;
  fixedSeed = 0;
  usedSeed = 0;
  generator.seed(std::mt19937::default_seed);
  seedLineLength = 0;
  seedReported = 0;
  scriptedValues.clear();
  nextScripted = 0;
}

namespace testing {

void ScriptRandom(std::initializer_list<uint16_t> values) {
  scriptedValues.assign(values);
  nextScripted = 0;
}

}  // namespace testing

}  // namespace console
