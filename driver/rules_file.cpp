#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ants/rules_text.h"
#include "driver/options.h"

namespace driver {

namespace {

// A rules file is a screenful of lines; anything much larger is some other file.
constexpr std::size_t kLargestRulesFile = 64 * 1024;

std::string BadCommandLine(const std::string& problem) {
  return "tarvolin: " + problem + "\nTry 'tarvolin --help'.";
}

}  // namespace

std::string ReadRulesFile(CommandLine& commandLine) {
  if (commandLine.rulesFile.empty()) return {};
  const std::string& path = commandLine.rulesFile;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return BadCommandLine("cannot read the rules file '" + path + "': " + std::strerror(errno));
  }
  std::string text(kLargestRulesFile + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) {
    return BadCommandLine("cannot read the rules file '" + path + "': " + std::strerror(errno));
  }
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kLargestRulesFile) {
    return BadCommandLine("the rules file '" + path + "' is larger than 64 KiB");
  }
  // The file's rules lie under those of --set, which the command line checked already: the file
  // is read over the defaults, then each --set is applied again on top.
  ants::Rules rules;
  std::string problem = ants::ReadRulesText(rules, text, path);
  if (!problem.empty()) return BadCommandLine(problem);
  for (std::string_view setting : commandLine.ruleSettings) {
    std::size_t equals = setting.find('=');
    ants::SetRule(rules, setting.substr(0, equals), setting.substr(equals + 1));
  }
  commandLine.rules = rules;
  return {};
}

}  // namespace driver
