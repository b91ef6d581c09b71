/*
 * Checks a row of text column by column and gives back its seed and the rest of the row, or
 * nothing when a check fails. ReadSummaryRows cuts a text into lines and hands each to
 * ReadSummaryRow, which splits it with SplitColumns, reads the numbers with ReadWritten and
 * compares the columns through SpeciesAgrees and OutcomeOf. Nothing is kept between calls, and the
 * only result that outlives one is the caller's map.
 */
#include "driver/experiment_rows.h"

#include <array>
#include <charconv>
#include <limits>

namespace driver {
namespace {

// Must equal the number of names that ReadSummaryRow binds to the columns, or that binding does
// not compile.
constexpr std::size_t kColumns = 11;

// A number as std::to_string writes it: digits only, no leading zero but for 0 itself.
std::optional<uint64_t> ReadWritten(std::string_view text, uint64_t largest) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  uint64_t value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc{} || end != text.data() + text.size() || value > largest) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::array<std::string_view, kColumns>> SplitColumns(std::string_view row) {
  std::array<std::string_view, kColumns> columns;
  for (std::size_t column = 0; column < kColumns; ++column) {
    std::size_t comma = row.find(',');
    // A missing comma is right in the last column and wrong in the others, so this one test
    // refuses both ten columns and twelve.
    if ((comma == row.npos) != (column == kColumns - 1)) return std::nullopt;
    columns[column] = row.substr(0, comma);
    row.remove_prefix(comma == row.npos ? row.size() : comma + 1);
  }
  return columns;
}

std::string_view OutcomeOf(uint64_t living1, uint64_t living2) {
  if (living1 > 0 && living2 > 0) return "both";
  if (living1 > 0) return "1";
  if (living2 > 0) return "2";
  return "none";
}

// living, peak and last turn of one species, in a run of `turns` turns.
bool SpeciesAgrees(std::string_view living, std::string_view peak, std::string_view last,
                   uint64_t turns) {
  constexpr uint64_t kMostAnts = std::numeric_limits<uint32_t>::max();
  std::optional<uint64_t> livingCount = ReadWritten(living, kMostAnts);
  std::optional<uint64_t> peakCount = ReadWritten(peak, kMostAnts);
  if (!livingCount || !peakCount || *livingCount > *peakCount) return false;
  // While the species lives its last turn has to be empty; "0" there is refused as well.
  if (*livingCount > 0) return last.empty() && turns > 0;
  std::optional<uint64_t> lastTurn = ReadWritten(last, turns);
  // A species that never had a record has 0 as its last turn and as its peak.
  return lastTurn && (*lastTurn == 0) == (*peakCount == 0);
}

}  // namespace

std::optional<SummaryRow> ReadSummaryRow(std::string_view row) {
  constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
  std::optional<std::array<std::string_view, kColumns>> columns = SplitColumns(row);
  if (!columns) return std::nullopt;
  const auto& [seed, turns, living1, living2, peak1, peak2, births1, births2, last1, last2,
               outcome] = *columns;
  std::optional<uint64_t> seedValue = ReadWritten(seed, std::numeric_limits<uint32_t>::max());
  std::optional<uint64_t> turnCount = ReadWritten(turns, kMost);
  // The order matters: SpeciesAgrees has shown that living1 and living2 are numbers before the
  // last test dereferences them.
  if (!seedValue || !turnCount || !ReadWritten(births1, kMost) || !ReadWritten(births2, kMost) ||
      !SpeciesAgrees(living1, peak1, last1, *turnCount) ||
      !SpeciesAgrees(living2, peak2, last2, *turnCount) ||
      outcome != OutcomeOf(*ReadWritten(living1, kMost), *ReadWritten(living2, kMost))) {
    return std::nullopt;
  }
  // The 1 skips the comma after the seed: "7,100,3,..." keeps "100,3,...". The text is copied,
  // since `row` is only a view.
  return SummaryRow{static_cast<uint32_t>(*seedValue), std::string(row.substr(seed.size() + 1))};
}

void ReadSummaryRows(std::string_view text, std::map<uint32_t, std::string>& rows) {
  // Text after the last line end is never looked at, even when it would read as a full row.
  for (std::size_t end; (end = text.find('\n')) != text.npos; text.remove_prefix(end + 1)) {
    if (std::optional<SummaryRow> row = ReadSummaryRow(text.substr(0, end))) {
      rows[row->seed] = std::move(row->columns);
    }
  }
}

}  // namespace driver
