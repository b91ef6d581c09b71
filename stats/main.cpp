/*
 * Reads the command line, then prints the help or version text or hands the options to RunStats,
 * whose result becomes the exit code.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "stats/options.h"
#include "stats/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  StatsOptions options;
  std::string error;
  if (!ParseOptions(arguments, options, error)) {
    std::fprintf(stderr, "tarvolin-stats: %s\nTry 'tarvolin-stats --help'.\n", error.c_str());
    return 2;
  }
  if (options.help || options.version) {
    const std::string_view text = options.help ? UsageText() : VersionText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Output is buffered, so a failed write may show only at the flush; ferror catches one that
    // fwrite already met.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "tarvolin-stats: cannot write the %s: %s\n",
                 options.help ? "help" : "version", std::strerror(errno));
    return 1;
  }
  return RunStats(options, stdout, stderr);
}
