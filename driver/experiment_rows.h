// The rows of summary.csv and of its journal, as an experiment reads them back after a crash or
// an interruption: a row is taken only when it is one that the program itself could have written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace driver {

struct SummaryRow {
  uint32_t seed;
  std::string columns;  // after the seed, without the line end
};

// The row without its line end, when each column is a number as the program writes it (decimal,
// no sign, no leading zero, in its range) and the columns agree with each other: the outcome is
// the one the living counts give, no species lives more than at its peak, the last turn of a
// species is empty exactly while it lives and is no later than the run's last turn.
std::optional<SummaryRow> ReadSummaryRow(std::string_view row);

// Every whole line of `text` that is such a row, into `rows` by seed, a later row of a seed over an
// earlier one. Other lines are dropped, so that their seeds are run again: a header, a row cut
// short by a crash, a row changed by hand.
void ReadSummaryRows(std::string_view text, std::map<uint32_t, std::string>& rows);

}  // namespace driver
