/*
 * Turns the command line into StatsOptions, and holds the help and version texts. ParseOptions
 * walks the arguments once: options go to TakeOption, which draws a separate value from the same
 * position in the list, and the rest are collected as logs. Rules that span several arguments wait
 * for CheckTogether after the walk, so the order of the arguments does not matter to them. The
 * first fault ends the parse with its message in the caller's error string; options read before it
 * stay set.
 */
#include "stats/options.h"

#include <algorithm>
#include <charconv>

#include "console/shown_name.h"

namespace {

// State of one parse. `next` is the first argument not yet read. `arguments`, `options` and
// `error` refer to the caller's objects, and `given` views the argument text or literals, so a
// Parser must not outlive the call.
struct Parser {
  const std::vector<std::string_view>& arguments;
  std::size_t next = 0;
  StatsOptions& options;
  std::string& error;
  std::vector<std::string> logs;
  std::vector<std::string_view> given;  // the options seen, to refuse a second one
};

// Returns false so that a caller can record the message and leave in one statement.
bool Fail(Parser& parser, std::string message) {
  parser.error = std::move(message);
  return false;
}

// The value of an option, given as "--name VALUE" or "--name=VALUE".
bool TakeValue(Parser& parser, std::string_view name, std::optional<std::string_view> attached,
               std::string_view& value) {
  if (!attached && parser.next == parser.arguments.size()) {
    return Fail(parser, "option " + std::string(name) + " needs a value");
  }
  // "--svg=" passes with an empty value, which the callers refuse. A separate value is taken
  // whatever it looks like: "--svg --summary" names a file "--summary". Moving `next` on keeps
  // ParseOptions from reading the value again as an argument.
  value = attached ? *attached : parser.arguments[parser.next++];
  return true;
}

// Decimal digits only, from `low` to `high`: no sign, no blanks, nothing after the number.
bool TakeNumber(Parser& parser, std::string_view name, std::optional<std::string_view> attached,
                std::uint64_t low, std::uint64_t high, std::uint64_t& number) {
  std::string_view text;
  if (!TakeValue(parser, name, attached, text)) return false;
  const char* end = text.data() + text.size();
  const bool digits = !text.empty() && text.front() >= '0' && text.front() <= '9';
  const auto [stop, status] = std::from_chars(text.data(), end, number);
  // from_chars reports a number beyond 64 bits as an error, and stops at the first byte that is no
  // digit: for "5x" it reads 5 and `stop` falls short of `end`. The limits are compared last, once
  // the text is known to be a whole number.
  if (!digits || status != std::errc{} || stop != end || number < low || number > high) {
    return Fail(parser, "option " + std::string(name) + " needs a whole number from " +
                            std::to_string(low) + " to " + std::to_string(high) + ", not " +
                            console::QuotedName(text));
  }
  return true;
}

bool TakeOption(Parser& parser, std::string_view argument) {
  std::string_view name = argument;
  std::optional<std::string_view> attached;
  // Splits at the first '=' only: "--svg=a=b.svg" gives the value "a=b.svg".
  if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
    name = argument.substr(0, equals);
    attached = argument.substr(equals + 1);
  }
  const bool flag = name == "--summary" || name == "--help" || name == "-h" ||
                    name == "--version" || name == "-V";
  const bool valued = name == "--svg" || name == "--from" || name == "--to" || name == "--jobs";
  if (!flag && !valued) return Fail(parser, "unknown option " + console::QuotedName(argument));
  if (flag && attached) return Fail(parser, "option " + std::string(name) + " takes no value");
  // The short forms count as the long ones, so "-h --help" is a repeat.
  const std::string_view longName = name == "-h" ? "--help" : name == "-V" ? "--version" : name;
  if (std::find(parser.given.begin(), parser.given.end(), longName) != parser.given.end()) {
    return Fail(parser, "option " + std::string(longName) + " is given twice");
  }
  parser.given.push_back(longName);

  StatsOptions& options = parser.options;
  std::uint64_t number = 0;
  if (longName == "--summary") {
    options.summary = true;
  } else if (longName == "--help") {
    options.help = true;
  } else if (longName == "--version") {
    options.version = true;
  } else if (longName == "--svg") {
    std::string_view path;
    if (!TakeValue(parser, name, attached, path)) return false;
    if (path.empty()) return Fail(parser, "option --svg needs a file name");
    options.svgPath = std::string(path);
  } else if (longName == "--from") {
    if (!TakeNumber(parser, name, attached, 1, kLargestTurnOption, number)) return false;
    options.fromTurn = number;
  } else if (longName == "--to") {
    if (!TakeNumber(parser, name, attached, 1, kLargestTurnOption, number)) return false;
    options.toTurn = number;
  } else {
    // Only --jobs is left here: a name added to the lists above needs a branch of its own before
    // this one. The cast loses nothing, since the number is at most kMostJobs.
    if (!TakeNumber(parser, name, attached, 1, kMostJobs, number)) return false;
    options.jobs = static_cast<unsigned>(number);
  }
  return true;
}

bool CheckTogether(Parser& parser) {
  const StatsOptions& options = parser.options;
  // --from is looked up among the options seen because its default is 1: by value alone, "--from
  // 1" could not be told from no --from. toTurn is empty until --to is given, so it answers for
  // itself.
  const bool rangeGiven =
      std::find(parser.given.begin(), parser.given.end(), "--from") != parser.given.end() ||
      options.toTurn;
  if (rangeGiven && !options.svgPath) {
    return Fail(parser, "options --from and --to set the turns of the chart, and need --svg");
  }
  // Equal turns pass. Without --from the start is 1, the least that --to takes, so this cannot
  // fail then.
  if (options.toTurn && *options.toTurn < options.fromTurn) {
    return Fail(parser, "option --to " + std::to_string(*options.toTurn) + " comes before --from " +
                            std::to_string(options.fromTurn));
  }
  const auto standardInputs = std::count(parser.logs.begin(), parser.logs.end(), "-");
  if (standardInputs > 1) return Fail(parser, "standard input ('-') can be read only once");
  return true;
}

}  // namespace

// Help and version do not cut the parse short: a fault elsewhere on the command line is still
// reported, and main then prints no help.
bool ParseOptions(const std::vector<std::string_view>& arguments, StatsOptions& options,
                  std::string& error) {
  Parser parser{arguments, 0, options, error, {}, {}};
  bool optionsEnded = false;
  while (parser.next < arguments.size()) {
    const std::string_view argument = arguments[parser.next++];
    // Only the first "--" ends the options; a later one is a log. A "--" right after an option
    // that needs a value is taken as that value and does not get here.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.starts_with('-') && argument != "-") {
      if (!TakeOption(parser, argument)) return false;
    } else {
      parser.logs.emplace_back(argument);
    }
  }
  if (!CheckTogether(parser)) return false;
  // The logs are gathered apart from logPaths so that they replace the default zazn.txt instead of
  // joining it.
  if (!parser.logs.empty()) options.logPaths = std::move(parser.logs);
  return true;
}

// The text starts right after the opening parenthesis, so there is no empty first line, and ends
// with its own line feed, as main adds none.
std::string_view UsageText() {
  return R"(Usage: tarvolin-stats [OPTION]... [LOG]...

Reads Tarvolin turn logs (LOG, "zazn.txt" when none is given; "-" for standard
input) and writes to standard output a CSV table with a header and one row per
complete turn of each log, the logs one after another:

  run                     the log, as named on the command line
  turn                    the turn's number, from 1
  living_1, living_2      ants the turn's walk found alive (the turn's records),
                          of species 1 (red) and species 2 (blue)
  newborn_1, newborn_2    ants in their first turn (marked "NOVOROZENY-")
  ready_females_1, _2     females ready to mate
  pregnant_females_1, _2  pregnant females
  mean_energy_1, _2       mean energy, two decimals; empty without ants
  mean_age_1, _2          mean age, two decimals; empty without ants

With --summary the table has one row per log instead, with the columns of an
experiment's summary.csv after the run:

  run, seed               the log; the S of its folder when that is named seed-S
  turns                   complete turns
  living_1, living_2      living ants in the last turn
  peak_1, peak_2          the most living ants in one turn
  births_1, births_2      newborns from turn 2 on (turn 1 holds the map's ants)
  last_turn_1, _2         the last turn with a living ant of the species; empty
                          when it lives in the last turn, 0 when it never lived
  outcome                 1, 2, both or none: the species living at the end

Options:
  --summary      one row per log, as above
  --svg FILE     also write a chart to FILE (SVG), only when every log was read
                 without fault: of one log, both populations over the turns; of
                 several, each species' median over the runs with a band from
                 the 10th to the 90th percentile, and the share of runs in which
                 it still lives
  --from T       the chart starts at turn T (default 1)
  --to T         the chart ends at turn T (default: a little after the last
                 turn with a living ant in any log)
  --jobs J       read up to J logs at once (default: one per processor)
  -h, --help     show this text
  -V, --version  show the version
  --             the arguments after it are logs, even when they start with "-"

Options take their value as "--svg FILE" or "--svg=FILE". The chart is written
to a new file beside FILE and renamed onto it: FILE is replaced whole or not at
all. A FILE that is not a regular file (a link, folder, device or pipe), or
that is one of the logs, is refused.

A log may be read while the simulation is still writing it: a last turn that
has no separator yet is left out. A line that does not belong in a turn log
stops the program with its file name and line number; the rows before it stand.

Exit codes: 0 done; 1 a log cannot be read or holds a bad line, or an output
cannot be written; 2 bad command line or chart file refused.
)";
}

// TARVOLIN_VERSION must be a string literal, as it is joined with the ones around it at compile
// time.
std::string_view VersionText() {
  return "tarvolin-stats " TARVOLIN_VERSION
         "\n"
         "Copyright (c) 2026 The Tarvolin developers\n"
         "MIT licence: free to use, change and share, with no warranty.\n";
}
