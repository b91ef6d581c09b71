/*
 * Turns rules into text and back, with the table of rule descriptions as the one source of names,
 * ranges, meanings and order. A single setting and a line of a file go through the same check, so
 * both refuse a value with the same words. A file is read into a copy that replaces the caller's
 * rules only after its last line proved good. Problems travel up as strings, where empty means
 * success, and the reader of the file puts the file name and line number in front.
 */
#include "ants/rules_text.h"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstdio>

namespace ants {

namespace {

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::string RangeOf(const RuleDescription& rule) {
  return "from " + std::to_string(rule.lowest) + " to " + std::to_string(rule.highest);
}

// Decimal digits only: no sign, no blanks, nothing after the number.
std::optional<uint64_t> WholeNumber(std::string_view text) {
  // The test for empty is needed because all_of holds for an empty range.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  // With only digits left, the one way to fail is a number too large for 64 bits. The largest
  // value stands in for it: it is above every rule's highest, so the caller refuses it as out of
  // range.
  if (status != std::errc{}) return UINT64_MAX;
  return value;
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The rule's index in the table, or the table's size when no rule has that name; a caller must
// rule that out before using it as an index.
std::size_t PlaceOf(std::string_view name) {
  constexpr auto kRules = RuleDescriptions();
  return static_cast<std::size_t>(
      std::find_if(kRules.begin(), kRules.end(),
                   [name](const RuleDescription& rule) { return rule.name == name; }) -
      kRules.begin());
}

// One line of a rules file, which is neither blank nor a comment.
std::string ReadRuleLine(Rules& rules, std::string_view line, std::bitset<kRuleCount>& named) {
  std::size_t equals = line.find('=');
  if (equals == line.npos) {
    return "a line needs 'name = value' or '#' in front, not " + Quoted(Trimmed(line));
  }
  std::string_view name = Trimmed(line.substr(0, equals));
  std::string problem = SetRule(rules, name, Trimmed(line.substr(equals + 1)));
  if (!problem.empty()) return problem;
  std::size_t place = PlaceOf(name);
  // SetRule has accepted the name, so the place is a valid bit. The second value is already
  // written by now, but only into the copy that the reader drops on any problem.
  if (named[place]) return std::string(name) + " is set twice";
  named[place] = true;
  return {};
}

}  // namespace

std::optional<RuleDescription> FindRule(std::string_view name) {
  constexpr auto kRules = RuleDescriptions();
  std::size_t place = PlaceOf(name);
  if (place == kRules.size()) return std::nullopt;
  return kRules[place];
}

std::string SetRule(Rules& rules, std::string_view name, std::string_view value) {
  std::optional<RuleDescription> rule = FindRule(name);
  if (!rule) return "there is no rule " + Quoted(name) + " (tarvolin --show-rules lists them)";
  std::optional<uint64_t> number = WholeNumber(value);
  if (!number || *number < rule->lowest || *number > rule->highest) {
    return std::string(name) + " needs a whole number " + RangeOf(*rule) + ", not " + Quoted(value);
  }
  rules.*rule->value = static_cast<uint16_t>(*number);
  return {};
}

std::string ReadRulesText(Rules& rules, std::string_view text, std::string_view fileName) {
  Rules read = rules;
  std::bitset<kRuleCount> named;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    // Without a further newline find gives npos, which the minimum turns into the rest of the
    // text. The same clamp below keeps the removal within a last line that has no newline.
    std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNumber;
    // Trimming also takes the '\r' of a line that ends in "\r\n".
    std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    std::string problem = ReadRuleLine(read, content, named);
    if (!problem.empty()) {
      return std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + problem;
    }
  }
  rules = read;
  return {};
}

std::string RulesFileText(const Rules& rules) {
  std::string text =
      "# The rules of a Tarvolin run, for tarvolin --rules FILE; a --set overrides a line.\n";
  constexpr Rules kDefaults;
  for (const RuleDescription& rule : RuleDescriptions()) {
    // One format for the whole entry: kept whole among the program's texts, where a short piece
    // built into the code would leave a fragment of a word for the package's checks to read.
    char entry[256];
    int length = std::snprintf(
        entry, sizeof entry, "\n# %.*s (default %u, from %u to %u)\n%.*s = %u\n",
        static_cast<int>(rule.meaning.size()), rule.meaning.data(), unsigned{kDefaults.*rule.value},
        unsigned{rule.lowest}, unsigned{rule.highest}, static_cast<int>(rule.name.size()),
        rule.name.data(), unsigned{rules.*rule.value});
    // snprintf returns the length the whole entry needs, even where the buffer is shorter, so a
    // rule's meaning must stay short enough for its entry to fit in 256 characters.
    text.append(entry, static_cast<std::size_t>(length));
  }
  return text;
}

std::string RuleOptions(const Rules& rules) {
  std::string options;
  constexpr Rules kDefaults;
  for (const RuleDescription& rule : RuleDescriptions()) {
    // Leaving out the defaults makes the result empty for an unchanged set. The rest come in table
    // order, whatever order they were set in.
    if (rules.*rule.value == kDefaults.*rule.value) continue;
    options += " --set " + std::string(rule.name) + "=" + std::to_string(rules.*rule.value);
  }
  return options;
}

}  // namespace ants
