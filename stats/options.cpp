#include "stats/options.h"

bool ParseOptions(const std::vector<std::string_view>& arguments, StatsOptions& options,
                  std::string& error) {
  bool logNamed = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--svg") {
      if (i + 1 == arguments.size()) {
        error = "option --svg needs a file name";
        return false;
      }
      options.svgPath = std::string(arguments[++i]);
    } else if (argument.starts_with('-')) {
      error = "unknown option " + std::string(argument);
      return false;
    } else if (logNamed) {
      error = "only one log can be read, got a second one: " + std::string(argument);
      return false;
    } else {
      options.logPath = std::string(argument);
      logNamed = true;
    }
  }
  return true;
}

std::string_view UsageText() {
  return R"(Usage: tarvolin-stats [--svg FILE] [LOG]

Reads a Tarvolin turn log (LOG, "zazn.txt" when not given) and writes to standard
output a CSV table with a header and one row per complete turn:

  turn                    the turn's number, from 1
  living_1, living_2      living ants of species 1 (red) and species 2 (blue)
  newborn_1, newborn_2    ants in their first turn (records marked "NOVOROZENY-")
  ready_females_1, _2     females ready to mate
  pregnant_females_1, _2  pregnant females
  mean_energy_1, _2       mean energy, two decimals; empty when the species has no ants
  mean_age_1, _2          mean age, two decimals; empty when the species has no ants

Options:
  --svg FILE   also write a chart of both populations over the turns to FILE (SVG);
               it is written only when the whole log was read without fault
  -h, --help   show this text

The log may be read while the simulation is still writing it: a last turn that has
no separator yet is left out. A line that does not belong in a turn log stops the
run with its file name and line number.

Exit codes: 0 done; 1 the log cannot be read or holds a bad line, or an output
cannot be written; 2 bad command line.
)";
}
