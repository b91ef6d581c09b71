// The rules as their user writes them: `--set NAME=VALUE`, and a file of `name = value` lines
// that `--show-rules` writes and `--rules FILE` reads back.
#pragma once

#include <string>
#include <string_view>

#include "ants/rules.h"

namespace ants {

// Sets the rule `name` to `value`, a whole number within its range. Empty when that worked;
// otherwise what is wrong, naming the rule and its range, for a line of its own.
std::string SetRule(Rules& rules, std::string_view name, std::string_view value);

// Sets the rules a rules file names: blank lines and lines starting with "#" aside, each line is
// "name = value", each rule at most once. Empty when the whole text is good (the rules then hold
// every line); otherwise "FILE:LINE: " and what is wrong there.
std::string ReadRulesText(Rules& rules, std::string_view text, std::string_view fileName);

// Every rule in effect as a rules file: a comment with its meaning, default and range, then its
// line. Read back, it gives the same rules.
std::string RulesFileText(const Rules& rules);

// The rules that differ from their defaults as the options that set them, each "--set NAME=V"
// after a blank; empty at the defaults.
std::string RuleOptions(const Rules& rules);

}  // namespace ants
