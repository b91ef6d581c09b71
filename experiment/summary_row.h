// A run's row of summary.csv: what an experiment keeps of each run, written to the summary and
// its journal, and read back when an experiment resumes after a crash or an interruption. A row
// is formatted and read here only, so that every column has one meaning in one place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

// By species: index 0 is species 1, index 1 species 2.
struct SummaryRow {
  uint32_t seed = 0;
  uint64_t turns = 0;
  // Records of the species in the run's last turn, and the most in one turn.
  std::array<uint32_t, 2> living{};
  std::array<uint32_t, 2> peak{};
  // Newborn records after the first turn, whose newborns are the map's ants.
  std::array<uint64_t, 2> births{};
  // The last turn with a record of the species: the run's last turn while it lives, 0 when it
  // never had one.
  std::array<uint64_t, 2> lastTurn{};

  // "1", "2", "both" or "none": which species live in the last turn.
  std::string_view Outcome() const;

  bool operator==(const SummaryRow&) const = default;
};

// The header line of summary.csv, without the line end.
inline constexpr std::string_view kSummaryHeader =
    "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,last_turn_2,"
    "outcome";

// The row as summary.csv holds it, without the line end: decimal numbers, and the last turn of a
// species left empty while it lives.
std::string FormatSummaryRow(const SummaryRow& row);

// The row of that text, without its line end, when it is one that FormatSummaryRow could have
// written: each number decimal, with no sign or leading zero, within its range, and the columns
// agreeing with each other (the outcome the living counts give, no species living above its
// peak, the last turn of a species empty exactly while it lives and no later than the run's end).
std::optional<SummaryRow> ReadSummaryRow(std::string_view text);

// Every whole line of `text` that is such a row after `pointColumns` columns of varied rules'
// values (whole numbers, as written), handed to `take` with those values, in the order of the
// text. Other lines are dropped, so that their runs are run again: a header, a row cut short by
// a crash, a row changed by hand.
void ReadSummaryRows(
    std::string_view text, std::size_t pointColumns,
    const std::function<void(const std::vector<uint16_t>&, const SummaryRow&)>& take);

}  // namespace driver
