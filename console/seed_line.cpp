// The seed line, "tarvolin: seed N", that every run of the program ends with on standard error,
// so that any run can be repeated with --seed N.
#include <algorithm>
#include <charconv>

#include "console/console_state.h"

namespace console {

namespace {

// Written from signal handlers too, so it is built once when the seed is announced.
char seedLine[520];
std::size_t seedLineLength = 0;
volatile std::sig_atomic_t seedReported = 0;
// What the run came to, set at its end and written just before the seed line.
char outcomeLine[160];
std::size_t outcomeLineLength = 0;

}  // namespace

void AnnounceSeed(uint32_t seed, std::string_view options) {
  static constexpr std::string_view kPrefix = "tarvolin: seed ";
  std::copy(kPrefix.begin(), kPrefix.end(), seedLine);
  char* end = std::to_chars(seedLine + kPrefix.size(), seedLine + sizeof seedLine - 1, seed).ptr;
  std::size_t room = static_cast<std::size_t>(seedLine + sizeof seedLine - 1 - end);
  end = std::copy_n(options.begin(), std::min(options.size(), room), end);
  *end++ = '\n';
  seedLineLength = static_cast<std::size_t>(end - seedLine);
}

void AnnounceOutcome(std::string_view text) {
  std::size_t length = std::min(text.size(), sizeof outcomeLine - 1);
  std::copy_n(text.begin(), length, outcomeLine);
  outcomeLine[length] = '\n';
  outcomeLineLength = length + 1;
}

std::string_view SeedLine() {
  return std::string_view(seedLine, seedLineLength);
}

void ReportSeed() {
  if (seedLineLength == 0 || seedReported) return;
  seedReported = 1;
  WriteAll(2, std::string_view(outcomeLine, outcomeLineLength));
  WriteAll(2, SeedLine());
}

void ResetSeedLine() {
  seedLineLength = 0;
  seedReported = 0;
  outcomeLineLength = 0;
}

}  // namespace console
