/*
 * Turns the summary of a run into a line of eleven comma-separated columns and back. The reader is
 * strict: besides the form of each number it checks the columns against each other, so a line
 * whose counts, last turns and outcome do not fit together is refused. ReadSummaryRows applies it
 * to a whole text, with the values of the varied rules in front of each row.
 */
#include "experiment/summary_row.h"

#include <charconv>
#include <limits>

namespace driver {
namespace {

constexpr std::size_t kColumns = 11;

// A number as FormatSummaryRow writes it: digits only, no leading zero but for 0 itself.
template <typename Number>
std::optional<Number> ReadWritten(std::string_view text,
                                  uint64_t largest = std::numeric_limits<Number>::max()) {
  // Leaves each number one spelling: "07" and an empty column are refused.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  uint64_t value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number is read in 64 bits and held against the limit before the cast, so 65536 for a
  // uint16_t is refused, not cut to 0.
  if (status != std::errc{} || end != text.data() + text.size() || value > largest) {
    return std::nullopt;
  }
  return static_cast<Number>(value);
}

std::optional<std::array<std::string_view, kColumns>> SplitColumns(std::string_view text) {
  std::array<std::string_view, kColumns> columns;
  for (std::size_t column = 0; column < kColumns; ++column) {
    std::size_t comma = text.find(',');
    // A comma must follow every column but the last, so both too few and too many columns fail
    // here.
    if ((comma == text.npos) != (column == kColumns - 1)) return std::nullopt;
    columns[column] = text.substr(0, comma);
    text.remove_prefix(comma == text.npos ? text.size() : comma + 1);
  }
  return columns;
}

// One species' living count, peak and last turn, in a run of `row.turns` turns.
bool ReadSpecies(std::size_t species, std::string_view living, std::string_view peak,
                 std::string_view last, SummaryRow& row) {
  std::optional<uint32_t> livingCount = ReadWritten<uint32_t>(living);
  std::optional<uint32_t> peakCount = ReadWritten<uint32_t>(peak);
  if (!livingCount || !peakCount || *livingCount > *peakCount) return false;
  row.living[species] = *livingCount;
  row.peak[species] = *peakCount;
  // A living species has a blank last turn, which stands for the last turn of the run; row.turns
  // must therefore be set before the call. In a run of 0 turns nothing can be living.
  if (*livingCount > 0) {
    row.lastTurn[species] = row.turns;
    return last.empty() && row.turns > 0;
  }
  // The last turn of a species that died out cannot lie beyond the turns of the run.
  std::optional<uint64_t> lastTurn = ReadWritten<uint64_t>(last, row.turns);
  if (!lastTurn) return false;
  row.lastTurn[species] = *lastTurn;
  // A species that never had a record has 0 as its last turn and as its peak.
  return (*lastTurn == 0) == (*peakCount == 0);
}

}  // namespace

std::string_view SummaryRow::Outcome() const {
  if (living[0] > 0 && living[1] > 0) return "both";
  if (living[0] > 0) return "1";
  if (living[1] > 0) return "2";
  return "none";
}

std::string FormatSummaryRow(const SummaryRow& row) {
  std::string text = std::to_string(row.seed) + "," + std::to_string(row.turns);
  for (const auto* counts : {&row.living, &row.peak}) {
    for (uint32_t count : *counts) text += "," + std::to_string(count);
  }
  for (uint64_t births : row.births) text += "," + std::to_string(births);
  for (std::size_t species = 0; species < 2; ++species) {
    text += ",";
    // Blank for a living species, whose last turn is the turn count already written.
    if (row.living[species] == 0) text += std::to_string(row.lastTurn[species]);
  }
  return text + "," + std::string(row.Outcome());
}

std::optional<SummaryRow> ReadSummaryRow(std::string_view text) {
  std::optional<std::array<std::string_view, kColumns>> columns = SplitColumns(text);
  if (!columns) return std::nullopt;
  const auto& [seed, turns, living1, living2, peak1, peak2, births1, births2, last1, last2,
               outcome] = *columns;
  std::optional<uint32_t> seedValue = ReadWritten<uint32_t>(seed);
  std::optional<uint64_t> turnCount = ReadWritten<uint64_t>(turns);
  std::optional<uint64_t> births1Count = ReadWritten<uint64_t>(births1);
  std::optional<uint64_t> births2Count = ReadWritten<uint64_t>(births2);
  if (!seedValue || !turnCount || !births1Count || !births2Count) return std::nullopt;
  SummaryRow row;
  row.seed = *seedValue;
  row.turns = *turnCount;
  row.births = {*births1Count, *births2Count};
  // The outcome is worked out again from the living counts just read, so both species must be read
  // before it is compared.
  if (!ReadSpecies(0, living1, peak1, last1, row) || !ReadSpecies(1, living2, peak2, last2, row) ||
      outcome != row.Outcome()) {
    return std::nullopt;
  }
  return row;
}

// Calls take for each line that reads in full and passes over the others, such as a line of column
// names. The same vector goes to every call, so take must copy the values it wants to keep. Text
// after the last newline is not read.
void ReadSummaryRows(
    std::string_view text, std::size_t pointColumns,
    const std::function<void(const std::vector<uint16_t>&, const SummaryRow&)>& take) {
  std::vector<uint16_t> values(pointColumns);
  for (std::size_t end; (end = text.find('\n')) != text.npos; text.remove_prefix(end + 1)) {
    std::string_view line = text.substr(0, end);
    bool read = true;
    for (uint16_t& value : values) {
      std::size_t comma = line.find(',');
      std::optional<uint16_t> number = ReadWritten<uint16_t>(line.substr(0, comma));
      // Each value needs a comma after it, since the row itself has to follow the last one.
      read = read && comma != line.npos && number;
      if (!read) break;
      value = *number;
      line.remove_prefix(comma + 1);
    }
    if (!read) continue;
    if (std::optional<SummaryRow> row = ReadSummaryRow(line)) take(values, *row);
  }
}

}  // namespace driver
