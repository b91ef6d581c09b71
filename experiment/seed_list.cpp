/*
 * Parses comma-separated numbers and ranges into vectors, and finds a repeated seed in such a
 * vector. ParseSeedList and ParseValueList cut the text at its commas and hand each item to
 * TakeItem or TakeValues, which append to the vector; one refused item refuses the whole list.
 */
#include "experiment/seed_list.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace driver {
namespace {

constexpr std::size_t kMostSeeds = 10'000'000;

std::optional<uint32_t> ReadSeed(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  uint32_t value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool TakeItem(std::string_view item, std::vector<uint32_t>& seeds) {
  std::size_t dash = item.find('-');
  std::optional<uint32_t> first = ReadSeed(item.substr(0, dash));
  std::optional<uint32_t> last = dash == item.npos ? first : ReadSeed(item.substr(dash + 1));
  if (!first || !last || *last < *first) return false;
  // The item holds last - first + 1 seeds, so >= finds one too many: with 9,999,999 seeds taken,
  // one more fits, as 0 >= 1 is false. Checked before the loop, so a huge range is refused before
  // it fills memory.
  if (uint64_t{*last} - *first >= kMostSeeds - seeds.size()) return false;
  // A 64-bit counter can pass 4294967295, where a 32-bit one would wrap to 0 and never end.
  for (uint64_t seed = *first; seed <= *last; ++seed) seeds.push_back(static_cast<uint32_t>(seed));
  return true;
}

// "N", "A-B" or "A-B/S", each number 0..65535.
bool TakeValues(std::string_view item, std::vector<uint16_t>& values) {
  std::size_t slash = item.find('/');
  std::optional<uint32_t> step = slash == item.npos ? 1 : ReadSeed(item.substr(slash + 1));
  // The step is cut off before the dash is looked for, or "40/5" would be read as the end of
  // "0-40/5".
  item = item.substr(0, slash);
  std::size_t dash = item.find('-');
  std::optional<uint32_t> first = ReadSeed(item.substr(0, dash));
  std::optional<uint32_t> last = dash == item.npos ? first : ReadSeed(item.substr(dash + 1));
  if (!first || !last || !step || *step == 0 || *last < *first || *last > UINT16_MAX) return false;
  // A step needs a range, so "7/2" is refused.
  if (slash != std::string_view::npos && dash == std::string_view::npos) return false;
  for (uint32_t value = *first; value <= *last; value += *step) {
    values.push_back(static_cast<uint16_t>(value));
  }
  return true;
}

}  // namespace

std::optional<std::vector<uint16_t>> ParseValueList(std::string_view text) {
  std::vector<uint16_t> values;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    if (!TakeValues(text.substr(start, comma - start), values)) return std::nullopt;
    if (comma == text.npos) return values;
    start = comma + 1;
  }
}

std::optional<uint32_t> RepeatedSeed(const std::vector<uint32_t>& seeds) {
  std::vector<std::pair<uint32_t, uint32_t>> runs;  // first and last seed of each
  for (uint32_t seed : seeds) {
    if (!runs.empty() && runs.back().second != UINT32_MAX && runs.back().second + 1 == seed) {
      runs.back().second = seed;
    } else {
      runs.emplace_back(seed, seed);
    }
  }
  // In the order of their first seeds, each run ends where the furthest of those before it ends.
  std::sort(runs.begin(), runs.end());
  for (std::size_t run = 1; run < runs.size(); ++run) {
    // Once sorted, an overlap shows between neighbours: 1-100, 50-60, 70 gives 50, because 50 <=
    // 100.
    if (runs[run].first <= runs[run - 1].second) return runs[run].first;
    runs[run].second = std::max(runs[run].second, runs[run - 1].second);
  }
  return std::nullopt;
}

std::optional<std::vector<uint32_t>> ParseSeedList(std::string_view text) {
  std::vector<uint32_t> seeds;
  for (std::size_t start = 0;;) {
    std::size_t comma = text.find(',', start);
    // At the last item the count runs past the text and substr stops at its end. After a closing
    // comma the item is empty, which TakeItem refuses.
    if (!TakeItem(text.substr(start, comma - start), seeds)) return std::nullopt;
    if (comma == text.npos) return seeds;
    start = comma + 1;
  }
}

}  // namespace driver
