/*
 * Turns the arguments into a CommandLine or an error text, and holds the help, version and
 * terminal messages. ParseCommandLine feeds the arguments one by one to TakeArgument, which hands
 * each option to a Take function; these write into the one Parser and may consume the argument
 * that follows. Rules between options are checked only after the last argument, by CheckOperands
 * and CheckExperiment, so the options may come in any order. A fault does not stop the parsing:
 * Fail keeps the first message, and the other fields mean something only while the error is empty.
 */
#include "driver/options.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "ants/rules_text.h"
#include "console/shown_name.h"
#include "experiment/seed_list.h"

namespace driver {

namespace {

constexpr char kTryHelp[] = "Try 'tarvolin --help'.";

// The state of one parse. It refers to the caller's arguments and keeps views of their text, so
// both have to outlive it. `next` is the first argument not yet consumed. `given` also receives
// --rules, --join and --vary, which is why CheckExperiment sorts its names again.
struct Parser {
  const std::vector<std::string_view>& arguments;
  std::size_t next = 0;
  ParsedCommandLine result;
  bool delayGiven = false;
  std::vector<std::string_view> given;     // the experiment's options met so far
  std::vector<std::string_view> rulesSet;  // the names of the --set options met so far
  std::vector<std::string_view> operands;  // what is not an option, which only --join takes
  std::size_t options = 0;                 // the options met, --join among them
  bool optionsEnded = false;
};

// The first fault is the one reported.
void Fail(Parser& parser, std::string message) {
  if (parser.result.error.empty()) {
    parser.result.error = "tarvolin: " + message + "\n" + std::string(kTryHelp);
  }
}

// Decimal digits only: no sign, no blanks, nothing after the number.
template <typename Number>
std::optional<Number> ReadNumber(std::string_view text, Number largest) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // Read as 64 bits and compared before the cast, so that a number too large for the target is
  // refused and not cut down: 65537 would become 1 as a uint16_t. Leading zeros are accepted, so
  // "007" is 7.
  uint64_t value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc{} || end != text.data() + text.size() || value > largest) {
    return std::nullopt;
  }
  return static_cast<Number>(value);
}

// The value of an option, given as "--name value" or "--name=value".
std::optional<std::string_view> TakeValue(Parser& parser, std::string_view name,
                                          std::optional<std::string_view> attached) {
  // An attached value may be empty, as in "--out="; refusing that is left to the callers.
  if (attached) return attached;
  // The next argument is taken whatever it looks like: in "--out --jobs" the folder is named
  // "--jobs". The caller's loop has already moved `next` past the option itself.
  if (parser.next < parser.arguments.size()) return parser.arguments[parser.next++];
  Fail(parser, std::string(name) + " needs a value");
  return std::nullopt;
}

// Reads a number into `target`, which is also the record of whether the option was met before: it
// is empty until the first good value. The value is consumed before the test for a repeat, so that
// it is not taken for an operand afterwards.
template <typename Number>
void TakeNumber(Parser& parser, std::string_view name, std::optional<std::string_view> attached,
                Number largest, std::optional<Number>& target) {
  std::optional<std::string_view> value = TakeValue(parser, name, attached);
  if (!value) return;
  if (target) {
    Fail(parser, std::string(name) + " is given twice");
    return;
  }
  target = ReadNumber<Number>(*value, largest);
  if (!target) {
    Fail(parser, std::string(name) + " needs a whole number from 0 to " + std::to_string(largest) +
                     ", not " + console::QuotedName(*value));
  }
}

// Sets a flag that may be named once and takes no value, so "--headless=1" is a fault. The flag
// doubles as the record that the option was met.
void TakeFlag(Parser& parser, std::string_view name, std::optional<std::string_view> attached,
              bool& flag) {
  if (attached) {
    Fail(parser, std::string(name) + " takes no value");
  } else if (flag) {
    Fail(parser, std::string(name) + " is given twice");
  }
  flag = true;
}

// An option with a text value, given once.
std::optional<std::string_view> TakeText(Parser& parser, std::string_view name,
                                         std::optional<std::string_view> attached) {
  // Nothing is returned when the value is missing or the option is repeated. An empty value is
  // returned as it is, but with the fault already reported, so a caller need not report it again.
  std::optional<std::string_view> value = TakeValue(parser, name, attached);
  if (!value) return std::nullopt;
  for (std::string_view seen : parser.given) {
    if (seen == name) {
      Fail(parser, std::string(name) + " is given twice");
      return std::nullopt;
    }
  }
  // Recorded before the value is judged, since both the test for a repeat and CheckExperiment ask
  // only whether the option was there.
  parser.given.push_back(name);
  if (value->empty()) Fail(parser, std::string(name) + " needs a value");
  return value;
}

// Reads K/N, the place and the number of shards. For "2/8" the slash is at 1, the index is 2 and
// the count 8; "8/8" is refused because places count from 0. Both numbers are stored together or
// not at all.
void TakeShard(Parser& parser, std::string_view value) {
  std::size_t slash = value.find('/');
  // Without a slash this reads the whole text, and the missing count then makes the value a fault.
  std::optional<uint32_t> index = ReadNumber<uint32_t>(value.substr(0, slash), 4294967295u);
  std::optional<uint32_t> count = slash == value.npos
                                      ? std::nullopt
                                      : ReadNumber<uint32_t>(value.substr(slash + 1), 4294967295u);
  if (!index || !count || *count == 0 || *index >= *count) {
    Fail(parser, "--shard needs K/N with N at least 1 and K from 0 to N - 1, not " +
                     console::QuotedName(value));
    return;
  }
  parser.result.commandLine.shardIndex = *index;
  parser.result.commandLine.shardCount = *count;
}

// --set NAME=VALUE, each rule at most once.
void TakeRuleSetting(Parser& parser, std::optional<std::string_view> attached) {
  std::optional<std::string_view> value = TakeValue(parser, "--set", attached);
  if (!value) return;
  // The first equals sign parts the name from the value. In "--set=max_age=5" TakeArgument has
  // already split off "--set", so "max_age=5" arrives here.
  std::size_t equals = value->find('=');
  if (equals == value->npos) {
    Fail(parser, "--set needs NAME=VALUE, not '" + std::string(*value) + "'");
    return;
  }
  std::string_view name = value->substr(0, equals);
  if (std::find(parser.rulesSet.begin(), parser.rulesSet.end(), name) != parser.rulesSet.end()) {
    Fail(parser, "--set " + std::string(name) + " is given twice");
    return;
  }
  parser.rulesSet.push_back(name);
  CommandLine& line = parser.result.commandLine;
  // SetRule changes line.rules and answers with a problem, which is empty when the setting was
  // taken.
  std::string problem = ants::SetRule(line.rules, name, value->substr(equals + 1));
  if (!problem.empty()) Fail(parser, "--set: " + problem);
  line.ruleSettings.emplace_back(*value);
}

// --vary NAME=LIST: a rule of its own, each value once and within the rule's range.
void TakeRuleVariation(Parser& parser, std::optional<std::string_view> attached) {
  std::optional<std::string_view> value = TakeValue(parser, "--vary", attached);
  if (!value) return;
  // --vary may be given once for each rule, so it cannot go through TakeText, which refuses a
  // second use. Its name is still entered, once, so that CheckExperiment can ask for --seeds.
  if (std::find(parser.given.begin(), parser.given.end(), "--vary") == parser.given.end()) {
    parser.given.push_back("--vary");
  }
  std::size_t equals = value->find('=');
  // With no equals sign this is the whole text; the test below then refuses it before `equals + 1`
  // is used, which would wrap to 0.
  std::string name(value->substr(0, equals));
  std::optional<ants::RuleDescription> rule = ants::FindRule(name);
  if (equals == value->npos || !rule) {
    Fail(parser, "--vary needs RULE=LIST with a rule of tarvolin --show-rules, not " +
                     console::ShownName(*value));
    return;
  }
  std::string range = std::to_string(rule->lowest) + " to " + std::to_string(rule->highest);
  std::optional<std::vector<uint16_t>> values = ParseValueList(value->substr(equals + 1));
  // One value outside the rule's range refuses the whole list.
  if (!values || std::any_of(values->begin(), values->end(),
                             [&](uint16_t v) { return v < rule->lowest || v > rule->highest; })) {
    Fail(parser, "--vary " + name + " needs a list such as 4, 0-40/5 or 1,5,9-12 of values " +
                     "from " + range + ", not " + console::ShownName(value->substr(equals + 1)));
    return;
  }
  // Sorting puts equal values side by side, where adjacent_find sees them: 1, 5, 1, 2 becomes 1,
  // 1, 2, 5 and the 1 is reported. It also means that the values are stored in rising order,
  // whatever order was typed.
  std::sort(values->begin(), values->end());
  if (auto repeated = std::adjacent_find(values->begin(), values->end());
      repeated != values->end()) {
    Fail(parser, "--vary " + name + " names " + std::to_string(*repeated) +
                     " more than once; each value is one point");
    return;
  }
  std::vector<RuleVariation>& variations = parser.result.commandLine.variations;
  // Compared by name with the variations already stored, so a rule appears in the list once.
  if (std::any_of(variations.begin(), variations.end(),
                  [&](const RuleVariation& varied) { return varied.name == name; })) {
    Fail(parser, "--vary " + name + " is given twice");
    return;
  }
  variations.push_back({name, *values});
}

// The options of an experiment; false when `name` is none of them.
bool TakeExperimentOption(Parser& parser, std::string_view name,
                          std::optional<std::string_view> attached) {
  // Each name here but --shard needs a branch of its own below, because the last else hands
  // whatever is left to TakeShard.
  const std::string_view kNames[] = {"--seeds",     "--out",   "--jobs", "--map",
                                     "--stop-when", "--files", "--shard"};
  // False lets TakeArgument try its remaining options. After a fault the answer is still true, or
  // a known option with a bad value would go on to be looked up as another one.
  if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) return false;
  std::optional<std::string_view> value = TakeText(parser, name, attached);
  // TakeText has reported both of these cases.
  if (!value || value->empty()) return true;
  CommandLine& line = parser.result.commandLine;
  std::string text(*value);
  if (name == "--seeds") {
    line.seeds = ParseSeedList(*value);
    if (!line.seeds)
      Fail(parser,
           "--seeds needs a list such as 7, 1-1000 or 1,5,9-12, not " + console::QuotedName(text));
  } else if (name == "--out") {
    line.out = text;
  } else if (name == "--map") {
    line.map = text;
  } else if (name == "--jobs") {
    std::optional<uint16_t> jobs = ReadNumber<uint16_t>(*value, 1024);
    // ReadNumber lets 0 through, so it is refused here.
    if (!jobs || *jobs == 0)
      Fail(parser, "--jobs needs a whole number from 1 to 1024, not " + console::QuotedName(text));
    if (jobs) line.jobs = *jobs;
  } else if (name == "--stop-when") {
    if (text == "extinct") {
      line.stopWhen = StopWhen::Extinct;
    } else if (text == "decided") {
      line.stopWhen = StopWhen::Decided;
    } else {
      Fail(parser, "--stop-when needs extinct or decided, not " + console::QuotedName(text));
    }
  } else if (name == "--files") {
    if (text != "all" && text != "summary") {
      Fail(parser, "--files needs all or summary, not " + console::QuotedName(text));
    }
    // Any text but "summary" gives false, and one that is not "all" either has been reported just
    // above.
    line.summaryOnly = text == "summary";
  } else {
    TakeShard(parser, *value);
  }
  return true;
}

// Only --join takes operands, the shards' folders; anywhere else they are a fault.
void TakeOperand(Parser& parser, std::string_view argument) {
  // Only collected here, since a --join may still follow: "a b --join out" is as good as "--join
  // out a b".
  parser.operands.push_back(argument);
}

// Judges the operands once all arguments are read and it is known whether --join was among them.
// Without it the first operand is reported; with it there has to be at least one, and these become
// the shards' folders.
void CheckOperands(Parser& parser) {
  CommandLine& line = parser.result.commandLine;
  if (line.joinOut.empty()) {
    if (!parser.operands.empty()) {
      Fail(parser, "unexpected argument " + console::QuotedName(parser.operands.front()));
    }
    return;
  }
  // --join counts itself, so more than one means that another option stands beside it.
  if (parser.options > 1) Fail(parser, "--join takes only OUT and the shards' folders");
  if (parser.operands.empty()) Fail(parser, "--join needs OUT and the shards' folders");
  line.joinShards.assign(parser.operands.begin(), parser.operands.end());
}

void TakeArgument(Parser& parser, std::string_view argument) {
  // A lone "-" and an empty argument count as operands. After "--" everything does, a second "--"
  // included, because this test comes first.
  if (parser.optionsEnded || argument == "-" || !argument.starts_with("-")) {
    TakeOperand(parser, argument);
    return;
  }
  if (argument == "--") {
    parser.optionsEnded = true;
    return;
  }
  std::optional<std::string_view> attached;
  std::string_view name = argument;
  // Only long options are split at the equals sign. "-h=1" stays whole and ends as an unknown
  // option.
  if (std::size_t equals = argument.find('=');
      argument.starts_with("--") && equals != argument.npos) {
    name = argument.substr(0, equals);
    attached = argument.substr(equals + 1);
  }
  CommandLine& line = parser.result.commandLine;
  // Counted before the name is known, so that CheckOperands sees any option beside --join.
  ++parser.options;
  if (name == "--join") {
    std::optional<std::string_view> out = TakeText(parser, name, attached);
    if (out) line.joinOut = std::string(*out);
  } else if (name == "--seed") {
    TakeNumber<uint32_t>(parser, name, attached, std::numeric_limits<uint32_t>::max(), line.seed);
  } else if (name == "--turns") {
    TakeNumber<uint64_t>(parser, name, attached, std::numeric_limits<uint64_t>::max(),
                         line.turnLimit);
  } else if (name == "--delay") {
    // delayMilliseconds always holds a number and cannot show whether it was set. A local target
    // takes the value, and delayGiven both catches a repeat and tells ParseCommandLine to leave
    // the chosen delay alone.
    std::optional<uint16_t> delay;
    TakeNumber<uint16_t>(parser, name, attached, kLongestDelayMilliseconds, delay);
    if (delay) line.delayMilliseconds = *delay;
    if (parser.delayGiven) Fail(parser, "--delay is given twice");
    parser.delayGiven = true;
  } else if (name == "--set") {
    TakeRuleSetting(parser, attached);
  } else if (name == "--vary") {
    TakeRuleVariation(parser, attached);
  } else if (name == "--rules") {
    std::optional<std::string_view> file = TakeText(parser, name, attached);
    if (file) line.rulesFile = std::string(*file);
  } else if (name == "--show-rules") {
    TakeFlag(parser, name, attached, line.showRules);
  } else if (TakeExperimentOption(parser, name, attached)) {
  } else if (name == "--headless") {
    TakeFlag(parser, name, attached, line.headless);
  } else if (name == "--no-panel") {
    TakeFlag(parser, name, attached, line.noPanel);
  } else if (name == "--help" || name == "-h") {
    TakeFlag(parser, name, attached, line.showHelp);
  } else if (name == "--version" || name == "-V") {
    TakeFlag(parser, name, attached, line.showVersion);
  } else {
    // Shows the argument as typed, with an attached value if it has one.
    Fail(parser, "unknown option " + console::QuotedName(argument));
  }
}

// The options that only an experiment takes need --seeds, and an experiment is headless and
// needs somewhere to write.
void CheckExperiment(Parser& parser) {
  const CommandLine& line = parser.result.commandLine;
  // These options only print something, so a command line that asks for one is not held to the
  // rules of a run.
  if (line.showHelp || line.showVersion || line.showRules) return;
  bool experiment = line.seeds.has_value();
  for (std::string_view name : parser.given) {
    // These three also stand in `given` but have a use without seeds: --stop-when and --rules in a
    // single run, --join with no run at all.
    if (!experiment && name != "--stop-when" && name != "--rules" && name != "--join") {
      Fail(parser, std::string(name) + " belongs to an experiment, which needs --seeds LIST");
    }
  }
  // Asked of single runs and experiments alike.
  if (line.stopWhen != StopWhen::Never && !line.headless) {
    Fail(parser, "--stop-when needs --headless");
  }
  if (experiment && !line.headless) Fail(parser, "--seeds needs --headless");
  if (experiment && line.out.empty()) Fail(parser, "--seeds needs --out DIR, where the runs go");
  if (experiment && line.seed) Fail(parser, "--seed and --seeds do not go together");
  // A varied rule takes its value from the list at each point, so a fixed value for the same rule
  // would contradict it. Other rules may be set beside it.
  for (const RuleVariation& varied : line.variations) {
    if (std::find(parser.rulesSet.begin(), parser.rulesSet.end(), varied.name) !=
        parser.rulesSet.end()) {
      Fail(parser, "--vary " + varied.name + " and --set " + varied.name + " do not go together");
    }
  }
}

}  // namespace

// Parses arguments that do not include the program's name. The caller has to look at `error`
// before it uses the command line, which is returned filled as far as the parsing got.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  // The values follow the order of Parser's fields, so a field added in the middle has to be added
  // here too.
  Parser parser{arguments, 0, {}, false, {}, {}, {}, 0, false};
  while (parser.next < arguments.size()) TakeArgument(parser, arguments[parser.next++]);
  CheckOperands(parser);
  CommandLine& line = parser.result.commandLine;
  // The arguments are kept as typed, beside what was read from them.
  line.arguments.assign(arguments.begin(), arguments.end());
  // Joining counts as asking, because it starts no run and so needs no --turns.
  bool onlyAsking = line.showHelp || line.showVersion || line.showRules || !line.joinOut.empty();
  if (line.headless && !line.turnLimit && !onlyAsking) {
    Fail(parser, "--headless needs --turns N, or the run would never end");
  }
  CheckExperiment(parser);
  // Decided after the loop, since --headless may stand before or after --delay. "--delay 50
  // --headless" keeps 50; without --delay a headless run does not pause.
  if (line.headless && !parser.delayGiven) line.delayMilliseconds = 0;
  return parser.result;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to leave out the program's name. The views point into argv, and the parsed result
  // is returned before the vector of views goes away.
  for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
  return ParseCommandLine(arguments);
}

// The limits in this text are typed by hand and do not follow the code: a new highest value for
// --jobs, for example, has to be changed both here and in TakeExperimentOption. The same holds for
// the names of options and their defaults.
std::string HelpText() {
  return "Usage: tarvolin [OPTION]...\n"
         "       tarvolin --headless --seeds LIST --turns N --out DIR [OPTION]...\n"
         "       tarvolin --join OUT SHARD_DIR...\n"
         "\n"
         "Two species of ants live, eat, mate and fight on a walled map of 79 x 49 cells,\n"
         "shown on a colour text screen of 80 x 50. The map is read from mapa.txt, or made\n"
         "and saved there when missing; every turn is logged to zazn.txt. Both files are\n"
         "in the current folder. Without options this is the interactive program.\n"
         "\n"
         "Options (a value may also be given as --option=VALUE; -- ends the options):\n"
         "  --seed N       seed the random numbers with N (0..4294967295), not the clock\n"
         "  --delay MS     pause between turns in milliseconds (0..60000; default 750,\n"
         "                 0 with --headless)\n"
         "  --turns N      end the run by itself after N turns, as though q were pressed\n"
         "  --headless     no terminal: no title, no Enter waits, no screen, no keyboard;\n"
         "                 needs --turns; the survivors are listed on standard output\n"
         "  --no-panel     no side panel beside the screen in a terminal of 104 columns\n"
         "                 or more; the window title still follows the run\n"
         "  --stop-when WHEN\n"
         "                 end a headless run early: extinct, after the first turn in\n"
         "                 which no ant lived; decided, in which at most one species lived\n"
         "  --set NAME=VALUE\n"
         "                 set one of the rules' numbers (food_per_turn, max_age, ...);\n"
         "                 each rule once; overrides the rules file\n"
         "  --rules FILE   read the rules from FILE, lines of name = value\n"
         "  --show-rules   show the rules in effect as such a file, with each rule's\n"
         "                 meaning, default and range\n"
         "  -h, --help     show this text\n"
         "  -V, --version  show the version\n"
         "\n"
         "Experiments (one headless run per seed, several at once):\n"
         "  --seeds LIST   the seeds: 7, 1-1000 or 1,5,9-12; each run goes to DIR/seed-S/\n"
         "                 with its mapa.txt, zazn.txt and survivors.txt\n"
         "  --out DIR      where the runs and DIR/summary.csv go\n"
         "  --jobs J       runs at once (1..1024; default one per processor)\n"
         "  --map FILE     every run starts from a copy of this map\n"
         "  --files WHAT   all (the default) or summary: keep only DIR/summary.csv\n"
         "  --shard K/N    run only the seeds whose place in LIST is K modulo N\n"
         "  --join OUT SHARD_DIR...\n"
         "                 join the shards of one experiment into OUT: its summary.csv\n"
         "                 and its record, as the unsharded experiment makes them\n"
         "  --vary RULE=LIST\n"
         "                 run every seed at each value of the rule (4, 0-40/5, 1,5,9-12);\n"
         "                 several make every combination, each in DIR/RULE=V/.../seed-S/\n"
         "                 The same command again resumes an interrupted experiment.\n"
         "\n"
         "Keys:\n"
         "  Enter          after the title starts the run; after the listing ends it\n"
         "  any key        while turns run pauses the run (that key itself is not used)\n"
         "  w a d x        while paused, move the cursor up, left, right and down\n"
         "  i              while paused, describe the ant under the cursor\n"
         "  q              while paused, end the run with the listing of the survivors\n"
         "  any other key  while paused, go on with the run\n"
         "  Ctrl-C         end the program at once\n"
         "\n"
         "At its end every run writes its seed to standard error (\"tarvolin: seed N\"),\n"
         "with a --set for each rule off its default, so that it can be repeated.\n"
         "Exit codes: 0 after quitting, 2 for a bad command line or a missing terminal,\n"
         "75 when another run holds the folder, 255 after Ctrl-C, 128 plus the number of\n"
         "the signal that ended it (129 hang-up, 130 Ctrl-C headless, 143 SIGTERM), the\n"
         "error number after a run-time error (man tarvolin).\n";
}

std::string VersionText() {
  // Starts from a std::string so that the plus signs join texts; two character literals cannot be
  // added.
  return std::string("tarvolin ") + TARVOLIN_VERSION +
         "\n"
         "Copyright (c) 2026 The Tarvolin developers\n"
         "MIT licence: free to use, change and share, with no warranty.\n";
}

namespace {

// The longest help line has 51 characters, so from here it ends in column 65 of the screen's 80.
constexpr uint8_t kHelpColumn = 15;

}  // namespace

// Built when asked for: a table of texts kept by the library would be data with relocations.
std::vector<ScreenLine> TitleScreenHelp() {
  // Each entry is a column, a row and a text. Rows 24 and 30 are left out to set the first line
  // and the last apart from the keys.
  return {
      {kHelpColumn, 23, "Press Enter to start."},
      {kHelpColumn, 25, "While the ants live, any key pauses the run. Then:"},
      {kHelpColumn, 26, "  w a d x   move the cursor up, left, right, down"},
      {kHelpColumn, 27, "  i         describe the ant under the cursor"},
      {kHelpColumn, 28, "  q         quit, with the listing of the survivors"},
      {kHelpColumn, 29, "  other     go on with the run"},
      {kHelpColumn, 31, "Ctrl-C stops the program at once."},
  };
}

// Empty when the run can go on. The caller passes in what it found out about the streams, so the
// answer depends on the arguments alone. A headless run passes with no terminal at all.
std::string TerminalProblem(const CommandLine& commandLine, bool inputIsTerminal,
                            bool outputIsTerminal) {
  if (commandLine.headless || (inputIsTerminal && outputIsTerminal)) return {};
  // Both streams missing is tested first, because the later cases look at one stream each; the
  // verb is part of each text so that it agrees in number.
  std::string missing = !inputIsTerminal && !outputIsTerminal ? "standard input and output are"
                        : !inputIsTerminal                    ? "standard input is"
                                                              : "standard output is";
  return "tarvolin: " + missing +
         " not a terminal, and the interactive run needs one; run it in a terminal, or "
         "without one as tarvolin --headless --turns N";
}

std::string TerminalTypeProblem(const CommandLine& commandLine, const char* terminalType) {
  // A string_view must not be built from a null pointer, which is what getenv gives for an unset
  // variable. From here on an unset TERM and an empty one are the same.
  std::string_view type = terminalType == nullptr ? "" : terminalType;
  // "dumb" is the usual name for a terminal that cannot move its cursor, which the interactive
  // screen depends on.
  if (commandLine.headless || (!type.empty() && type != "dumb")) return {};
  std::string named = type.empty() ? "TERM is not set" : "TERM=" + console::ShownName(type);
  return "tarvolin: the terminal (" + named +
         ") cannot show the screen, and the interactive run needs one that can; run it in "
         "another terminal, or without one as tarvolin --headless --turns N";
}

// Only the text; main decides when to print it and which exit code goes with it.
std::string FolderInUseProblem() {
  return "tarvolin: another run is going on in this folder and writing its zazn.txt; wait for "
         "it to end, or start this run in another folder";
}

}  // namespace driver
