/*
 * Parses the lines of a summary and gathers its runs by the values of the varied rules. ReadHeader
 * has to come first, because the rule names it stores tell ReadRow how many leading fields are
 * values. ReadRow checks a row completely before adding it to its point, and Finish sorts what was
 * gathered, looks for repeated seeds and hands the result over. Each returns false with a message
 * in `error` at the first fault, after which the caller should stop.
 */
#include "stats/sweep_summary.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "console/shown_name.h"

namespace {

constexpr std::string_view kSummaryColumns =
    "seed,turns,living_1,living_2,peak_1,peak_2,births_1,births_2,last_turn_1,last_turn_2,"
    "outcome";
// Must equal the number of names above, since it separates the rules' fields from the fixed ones.
constexpr std::size_t kSummaryColumnCount = 11;

// The fields are views into `line` and last no longer than its text. There is one field more than
// commas: "a,,b" gives three, the second empty, and an empty line gives one empty field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

// A whole number as tarvolin writes one: digits only, no leading zero but for 0 itself.
std::optional<std::uint64_t> WholeNumber(std::string_view text, std::uint64_t largest) {
  // Lets "0" through but refuses "" and "007".
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" is caught by comparing
  // `end`. A sign fails at once for an unsigned type, and a number past 64 bits sets `status`.
  if (status != std::errc{} || end != text.data() + text.size() || value > largest) {
    return std::nullopt;
  }
  return value;
}

// A rule's name as tarvolin names them: lower-case letters, digits and underscores, from a letter.
bool IsRuleName(std::string_view name) {
  return !name.empty() && name.front() >= 'a' && name.front() <= 'z' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
         });
}

// The fields of one row after its point's values, read and checked against each other.
class RowFields {
 public:
  explicit RowFields(const std::vector<std::string_view>& fields, std::size_t first)
      : fields_(fields), first_(first) {}

  // On failure `value` keeps what it held. The column counts from the first fixed one: with two
  // varied rules, turns is column 1 and is read from field 3.
  bool Number(std::size_t column, std::uint64_t largest, std::uint64_t& value,
              std::string& error) const {
    const std::optional<std::uint64_t> read = WholeNumber(fields_[first_ + column], largest);
    if (!read) {
      error =
          "not a summary row: " + std::string(ColumnName(column)) + " " +
          console::QuotedName(fields_[first_ + column]) + " is not a whole number" +
          (largest < std::numeric_limits<std::uint64_t>::max() ? " up to " + std::to_string(largest)
                                                               : "");
      return false;
    }
    value = *read;
    return true;
  }

  std::string_view Field(std::size_t column) const { return fields_[first_ + column]; }

  static std::string_view ColumnName(std::size_t column) {
    return SplitFields(kSummaryColumns)[column];
  }

 private:
  // A reference, so the caller's vector must outlive this object; ReadRow passes a temporary that
  // lives for one call.
  const std::vector<std::string_view>& fields_;
  std::size_t first_;
};

// Places of the summary's columns.
enum Column : std::size_t {
  kSeed = 0,
  kTurns = 1,
  kLiving = 2,  // then the peaks
  kBirths = 6,
  kLastTurn = 8,
  kOutcome = 10,
};

constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
// Seeds, living ants and peaks are 32-bit numbers in tarvolin.
constexpr std::uint64_t kMostCount = std::numeric_limits<std::uint32_t>::max();

// These words must match kOutcomes, where ReadRun looks up the row's outcome after comparing it
// with this one.
std::string_view OutcomeOf(const std::array<std::uint64_t, 2>& living) {
  if (living[0] > 0 && living[1] > 0) return "both";
  if (living[0] > 0) return "1";
  if (living[1] > 0) return "2";
  return "none";
}

// Starts with a space so that it can follow a message directly, as in " at food_per_turn=0
// max_age=90". It is empty when no rule is varied.
std::string PointName(const std::vector<std::string>& rules,
                      const std::vector<std::uint64_t>& values) {
  std::string name;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    name += (i == 0 ? " at " : " ") + rules[i] + "=" + std::to_string(values[i]);
  }
  return name;
}

// What a point keeps of one run's row.
struct RunFigures {
  std::uint32_t seed = 0;
  std::array<std::uint64_t, 2> lastTurn{};
  std::size_t outcome = 0;  // its place in kOutcomes
};

// The columns after the point's values, each checked and agreeing with the others.
bool ReadRun(const RowFields& row, RunFigures& run, std::string& error) {
  std::uint64_t seed = 0;
  std::uint64_t turns = 0;
  std::array<std::uint64_t, 2> living{};
  if (!row.Number(kSeed, kMostCount, seed, error) || !row.Number(kTurns, kMost, turns, error)) {
    return false;
  }
  // Covers columns 2 to 7: living and peaks must fit 32 bits, births may take 64. Peaks and births
  // are checked but not kept.
  for (std::size_t column = kLiving; column < kLastTurn; ++column) {
    std::uint64_t number = 0;
    if (!row.Number(column, column < kBirths ? kMostCount : kMost, number, error)) return false;
    if (column < kLiving + 2) living[column - kLiving] = number;
  }
  for (std::size_t s = 0; s < 2; ++s) {
    const bool lives = living[s] > 0;
    // The last turn must be empty exactly when the species lives at the end, so equal truth values
    // here mean a contradiction, such as 3 living with a last turn of 80.
    if (lives != row.Field(kLastTurn + s).empty()) {
      error = "not a summary row: " + std::string(RowFields::ColumnName(kLastTurn + s)) +
              (lives ? " is given, but the species lives at the end"
                     : " is empty, but the species does not live at the end");
      return false;
    }
    // A living species counts with the run's full length, which lets survivors take part in the
    // median. A dead one must have a last turn no later than that: 120 in a run of 100 turns is
    // refused.
    run.lastTurn[s] = turns;
    if (!lives && !row.Number(kLastTurn + s, turns, run.lastTurn[s], error)) return false;
  }
  const std::string_view outcome = row.Field(kOutcome);
  if (outcome != OutcomeOf(living)) {
    error = "not a summary row: outcome " + console::QuotedName(outcome) + ", but living_1 " +
            std::to_string(living[0]) + " and living_2 " + std::to_string(living[1]) + " make it " +
            std::string(OutcomeOf(living));
    return false;
  }
  // Loses nothing, as the seed was limited to 32 bits when read.
  run.seed = static_cast<std::uint32_t>(seed);
  run.outcome = static_cast<std::size_t>(std::find(kOutcomes.begin(), kOutcomes.end(), outcome) -
                                         kOutcomes.begin());
  return true;
}

}  // namespace

bool SweepSummaryReader::ReadHeader(std::string_view line, std::string& error) {
  const std::vector<std::string_view> fields = SplitFields(line);
  // The end of the line alone would also accept "xseed,turns,...", so the fixed columns must be
  // the whole line or follow a comma.
  const bool fixedPart =
      line.ends_with(kSummaryColumns) && (line.size() == kSummaryColumns.size() ||
                                          line[line.size() - kSummaryColumns.size() - 1] == ',');
  if (!fixedPart || fields.size() < kSummaryColumnCount) {
    error = "not a summary header: expected the columns " + std::string(kSummaryColumns) +
            ", after those of the varied rules";
    return false;
  }
  // Visits just the fields before the fixed ones: 13 fields give the two rules 0 and 1.
  for (std::size_t i = 0; i + kSummaryColumnCount < fields.size(); ++i) {
    const std::string_view name = fields[i];
    const bool repeated =
        std::find(sweep_.rules.begin(), sweep_.rules.end(), name) != sweep_.rules.end();
    // A summary's columns, and the first of the table --summary prints, are no rules.
    std::vector<std::string_view> columns = SplitFields(kSummaryColumns);
    columns.emplace_back("run");
    const bool column = std::find(columns.begin(), columns.end(), name) != columns.end();
    if (!IsRuleName(name) || repeated || column) {
      error = "not a summary header: " + console::QuotedName(name) +
              (repeated ? " is named twice" : " is not the name of a rule");
      return false;
    }
    sweep_.rules.emplace_back(name);
  }
  return true;
}

bool SweepSummaryReader::ReadRow(std::string_view line, std::string& error) {
  const std::vector<std::string_view> fields = SplitFields(line);
  const std::size_t varied = sweep_.rules.size();
  // Comes before any field is used, since the reads below index without checking bounds.
  if (fields.size() != varied + kSummaryColumnCount) {
    error = "not a summary row: " + std::to_string(fields.size()) + " columns, not " +
            std::to_string(varied + kSummaryColumnCount);
    return false;
  }
  std::vector<std::uint64_t> values(varied);
  for (std::size_t i = 0; i < varied; ++i) {
    const std::optional<std::uint64_t> value = WholeNumber(fields[i], kMost);
    if (!value) {
      error = "not a summary row: " + sweep_.rules[i] + " " + console::QuotedName(fields[i]) +
              " is not a whole number";
      return false;
    }
    values[i] = *value;
  }
  RunFigures run;
  if (!ReadRun(RowFields(fields, varied), run, error)) return false;
  // The first row with these values creates the point, and rows of one point need not be adjacent.
  // Reached only after ReadRun succeeds, so a refused row leaves no empty point behind. With no
  // varied rule all rows share the point of the empty key.
  SweepPoint& point = sweep_.points[values];
  ++point.runs;
  ++point.outcomes[run.outcome];
  for (std::size_t s = 0; s < 2; ++s) point.lastTurns[s].push_back(run.lastTurn[s]);
  point.seeds.push_back(run.seed);
  return true;
}

bool SweepSummaryReader::Finish(Sweep& sweep, std::string& error) {
  for (auto& [values, point] : sweep_.points) {
    std::sort(point.seeds.begin(), point.seeds.end());
    // Finds equal neighbours only, hence the sort before it. The same seed at different points is
    // allowed, as each point is searched alone.
    const auto twice = std::adjacent_find(point.seeds.begin(), point.seeds.end());
    if (twice != point.seeds.end()) {
      error = "seed " + std::to_string(*twice) + " has two rows" + PointName(sweep_.rules, values);
      return false;
    }
    for (std::vector<std::uint64_t>& turns : point.lastTurns) std::sort(turns.begin(), turns.end());
  }
  sweep = std::move(sweep_);
  // A moved-from sweep holds unspecified contents, so this leaves the reader empty again.
  sweep_ = {};
  return true;
}
