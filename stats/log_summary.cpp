#include "stats/log_summary.h"

#include <algorithm>
#include <filesystem>

namespace {

// An experiment writes the logs of its runs to folders named after their seeds.
constexpr std::string_view kSeedFolderPrefix = "seed-";

void AppendNumber(std::uint64_t value, std::string& out) {
  out += std::to_string(value);
}

// Empty while the species still lived in the last turn: it never died out.
void AppendLastTurn(const LogSummary& summary, std::size_t species, std::string& out) {
  const std::uint64_t last = summary.lastRecordTurn[species];
  if (summary.turns == 0 || last != summary.turns) AppendNumber(last, out);
}

std::string_view Outcome(const LogSummary& summary) {
  const bool red = summary.living[0] > 0;
  const bool blue = summary.living[1] > 0;
  if (red && blue) return "both";
  if (red) return "1";
  if (blue) return "2";
  return "none";
}

}  // namespace

void AddTurn(LogSummary& summary, const TurnStats& stats) {
  summary.turns = stats.turn;
  for (std::size_t s = 0; s < 2; ++s) {
    const SpeciesTally& tally = stats.species[s];
    summary.living[s] = tally.living;
    summary.peak[s] = std::max(summary.peak[s], tally.living);
    // The newborns of the first turn are the map's own ants, not births.
    if (stats.turn > 1) summary.births[s] += tally.newborn;
    if (tally.living > 0) summary.lastRecordTurn[s] = stats.turn;
  }
}

std::string SeedOfLogPath(std::string_view path) {
  const std::string folder =
      std::filesystem::path(path).lexically_normal().parent_path().filename().string();
  if (!folder.starts_with(kSeedFolderPrefix)) return {};
  const std::string_view seed = std::string_view(folder).substr(kSeedFolderPrefix.size());
  const bool decimal = !seed.empty() && std::all_of(seed.begin(), seed.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
  if (!decimal || (seed.size() > 1 && seed.front() == '0')) return {};
  return std::string(seed);
}

// The columns are those of the summary.csv that an experiment writes: with the run column left
// out and the logs given in the order of their seeds, this table is that file byte for byte
// (header included, lines ending in a line feed), so the two can be joined or compared.
std::string_view SummaryHeader() {
  return "run,seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,"
         "last_turn_2,outcome\n";
}

void AppendSummaryRow(std::string_view runField, std::string_view seed, const LogSummary& summary,
                      std::string& out) {
  out += runField;
  out += ',';
  out += seed;
  out += ',';
  AppendNumber(summary.turns, out);
  for (const auto* counts : {&summary.living, &summary.peak}) {
    for (const std::uint32_t count : *counts) {
      out += ',';
      AppendNumber(count, out);
    }
  }
  for (const std::uint64_t births : summary.births) {
    out += ',';
    AppendNumber(births, out);
  }
  for (std::size_t s = 0; s < 2; ++s) {
    out += ',';
    AppendLastTurn(summary, s, out);
  }
  out += ',';
  out += Outcome(summary);
  out += '\n';
}
