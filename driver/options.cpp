#include "driver/options.h"

#include <charconv>
#include <limits>

namespace driver {

namespace {

constexpr std::string_view kSeeHelp = " (see tarvolin --help)";

struct Parser {
  const std::vector<std::string_view>& arguments;
  std::size_t next = 0;
  ParsedCommandLine result;
  bool delayGiven = false;
};

void Fail(Parser& parser, std::string message) {
  if (parser.result.error.empty()) {
    parser.result.error = "tarvolin: " + message + std::string(kSeeHelp);
  }
}

// Decimal digits only: no sign, no blanks, nothing after the number.
template <typename Number>
std::optional<Number> ReadNumber(std::string_view text, Number largest) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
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
  if (attached) return attached;
  if (parser.next < parser.arguments.size()) return parser.arguments[parser.next++];
  Fail(parser, std::string(name) + " needs a value");
  return std::nullopt;
}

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
                     ", not '" + std::string(*value) + "'");
  }
}

void TakeFlag(Parser& parser, std::string_view name, std::optional<std::string_view> attached,
              bool& flag) {
  if (attached) {
    Fail(parser, std::string(name) + " takes no value");
  } else if (flag) {
    Fail(parser, std::string(name) + " is given twice");
  }
  flag = true;
}

void TakeArgument(Parser& parser, std::string_view argument) {
  std::optional<std::string_view> attached;
  std::string_view name = argument;
  if (std::size_t equals = argument.find('=');
      argument.starts_with("--") && equals != argument.npos) {
    name = argument.substr(0, equals);
    attached = argument.substr(equals + 1);
  }
  CommandLine& line = parser.result.commandLine;
  if (name == "--seed") {
    TakeNumber<uint32_t>(parser, name, attached, std::numeric_limits<uint32_t>::max(), line.seed);
  } else if (name == "--turns") {
    TakeNumber<uint64_t>(parser, name, attached, std::numeric_limits<uint64_t>::max(),
                         line.turnLimit);
  } else if (name == "--delay") {
    std::optional<uint16_t> delay;
    TakeNumber<uint16_t>(parser, name, attached, kLongestDelayMilliseconds, delay);
    if (delay) line.delayMilliseconds = *delay;
    if (parser.delayGiven) Fail(parser, "--delay is given twice");
    parser.delayGiven = true;
  } else if (name == "--headless") {
    TakeFlag(parser, name, attached, line.headless);
  } else if (name == "--help") {
    TakeFlag(parser, name, attached, line.showHelp);
  } else if (name == "--version") {
    TakeFlag(parser, name, attached, line.showVersion);
  } else if (argument.starts_with("-")) {
    Fail(parser, "unknown option '" + std::string(argument) + "'");
  } else {
    Fail(parser, "unexpected argument '" + std::string(argument) + "'");
  }
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  Parser parser{arguments, 0, {}, false};
  while (parser.next < arguments.size()) TakeArgument(parser, arguments[parser.next++]);
  CommandLine& line = parser.result.commandLine;
  bool onlyAsking = line.showHelp || line.showVersion;
  if (line.headless && !line.turnLimit && !onlyAsking) {
    Fail(parser, "--headless needs --turns N, or the run would never end");
  }
  if (line.headless && !parser.delayGiven) line.delayMilliseconds = 0;
  return parser.result;
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
  return ParseCommandLine(arguments);
}

std::string HelpText() {
  return "Usage: tarvolin [--seed N] [--delay MS] [--turns N] [--headless]\n"
         "       tarvolin --help | --version\n"
         "\n"
         "Two species of ants live, eat, mate and fight on a walled map of 79 x 49 cells,\n"
         "shown on a colour text screen of 80 x 50. The map is read from mapa.txt, or made\n"
         "and saved there when missing; every turn is logged to zazn.txt. Without options\n"
         "this is the interactive program: a key pauses the run, q then quits.\n"
         "\n"
         "  --seed N      seed the random numbers with N (0..4294967295), not the clock\n"
         "  --delay MS    pause between turns in milliseconds (0..60000; default 750,\n"
         "                0 with --headless)\n"
         "  --turns N     end the run by itself after N turns, as though q were pressed\n"
         "  --headless    no terminal: no title, no Enter waits, no screen, no keyboard;\n"
         "                needs --turns\n"
         "  --help        show this text\n"
         "  --version     show the version\n"
         "\n"
         "At its end every run writes its seed to standard error (\"tarvolin: seed N\"),\n"
         "so that it can be repeated with --seed N.\n"
         "Exit codes: 0 after quitting, 2 for a bad command line or a missing terminal,\n"
         "255 after Ctrl-C, the error number after a run-time error.\n";
}

std::string VersionText() {
  return std::string("tarvolin ") + TARVOLIN_VERSION + "\n";
}

std::string TerminalProblem(const CommandLine& commandLine, bool inputIsTerminal,
                            bool outputIsTerminal) {
  if (commandLine.headless || (inputIsTerminal && outputIsTerminal)) return {};
  std::string missing = !inputIsTerminal && !outputIsTerminal ? "standard input and output are"
                        : !inputIsTerminal                    ? "standard input is"
                                                              : "standard output is";
  return "tarvolin: " + missing +
         " not a terminal, and the interactive run needs one; run it in a terminal, or "
         "without one as tarvolin --headless --turns N";
}

std::string TerminalTypeProblem(const CommandLine& commandLine, const char* terminalType) {
  std::string_view type = terminalType == nullptr ? "" : terminalType;
  if (commandLine.headless || (!type.empty() && type != "dumb")) return {};
  std::string named = type.empty() ? "TERM is not set" : "TERM=" + std::string(type);
  return "tarvolin: the terminal (" + named +
         ") cannot show the screen, and the interactive run needs one that can; run it in "
         "another terminal, or without one as tarvolin --headless --turns N";
}

}  // namespace driver
