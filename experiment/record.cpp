/*
 * Writes an experiment's settings as JSON text and reads that text back to tell whether two
 * records are of one experiment. RecordText puts each field on its own line behind two spaces, and
 * Fields relies on that layout: it matches lines and is no general JSON parser. RecordDifference
 * and ReadRecordFacts work on the raw JSON text of each field, so a change to how a field is
 * written needs the same change in the patterns that read it.
 */
#include "experiment/record.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <regex>

#include "experiment/seed_list.h"

namespace driver {
namespace {

// A JSON string of any bytes: quotes, backslashes, control characters and every byte beyond
// ASCII escaped, so that the record is valid whatever a name holds.
std::string Quoted(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (char character : text) {
    auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += character;
    } else if (byte < 0x20 || byte >= 0x7F) {
      quoted += "\\u00";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    } else {
      quoted += character;
    }
  }
  return quoted + "\"";
}

std::string StopWhenName(StopWhen stopWhen) {
  switch (stopWhen) {
    case StopWhen::Extinct:
      return "extinct";
    case StopWhen::Decided:
      return "decided";
    default:
      return "never";
  }
}

// The command line without --jobs, which changes how fast an experiment goes, never what it makes.
std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string text = "[\"tarvolin\"";
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    if (arguments[at] == "--jobs") {
      // The value of --jobs is the argument after it and is left out with it.
      ++at;
      continue;
    }
    if (arguments[at].starts_with("--jobs=")) continue;
    text += ", " + Quoted(arguments[at]);
  }
  return text + "]";
}

std::string RulesText(const ants::Rules& rules) {
  std::string text = "{";
  for (const ants::RuleDescription& rule : ants::RuleDescriptions()) {
    if (text.size() > 1) text += ", ";
    text += Quoted(rule.name) + ": " + std::to_string(rules.*rule.value);
  }
  return text + "}";
}

std::string VariedText(const std::vector<RuleVariation>& variations) {
  std::string text = "[";
  for (const RuleVariation& varied : variations) {
    if (text.size() > 1) text += ", ";
    text += "{\"name\": " + Quoted(varied.name) + ", \"values\": [";
    for (std::size_t i = 0; i < varied.values.size(); ++i) {
      text += (i == 0 ? "" : ", ") + std::to_string(varied.values[i]);
    }
    text += "]}";
  }
  return text + "]";
}

// The fields of a record, by name, each as its JSON text; nullopt when the text is no record
// this program wrote.
std::optional<std::map<std::string, std::string>> Fields(std::string_view record) {
  // The lazy group leaves a comma at the line's end to the optional one after it, so the turns
  // line gives 300 and not "300,". A value with names inside it, such as the rules, is taken whole
  // under the first name.
  static const std::regex kField("^  \"([a-z_]+)\": (.*?),?$");
  std::map<std::string, std::string> fields;
  std::string text(record);
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != text.npos; start = end + 1) {
    std::smatch match;
    std::string line = text.substr(start, end - start);
    if (std::regex_match(line, match, kField)) fields[match[1]] = match[2];
  }
  if (fields["program"] != "\"tarvolin\"") return std::nullopt;
  return fields;
}

// Takes off the outer quotes only: escapes inside stay as they are, and a bare number comes back
// unchanged.
std::string Unquoted(const std::string& json) {
  return json.size() >= 2 && json.front() == '"' ? json.substr(1, json.size() - 2) : json;
}

// The rule whose value first differs in two "rules" fields, as "max_age 45, not 60".
std::string RuleDifference(const std::string& stored, const std::string& current) {
  static const std::regex kRule("\"([a-z_]+)\": ([0-9]+)");
  std::map<std::string, std::string> was;
  for (std::sregex_iterator it(stored.begin(), stored.end(), kRule), end; it != end; ++it) {
    was[(*it)[1]] = (*it)[2];
  }
  for (std::sregex_iterator it(current.begin(), current.end(), kRule), end; it != end; ++it) {
    std::string name = (*it)[1];
    // A rule the stored record lacks reads as an empty string, which differs from every number and
    // is reported as "no rule" with its name.
    if (was[name] != (*it)[2].str()) {
      return (was[name].empty() ? "no rule " + name : name + " " + was[name]) + ", not " +
             (*it)[2].str();
    }
  }
  // Reached when each current rule has its stored value, as when the stored record holds one rule
  // more.
  return "other rules";
}

// "--vary food_per_turn=0,5 --vary max_age=45", or "no --vary".
std::string VariedOptions(const std::string& varied) {
  static const std::regex kVaried("\"name\": \"([a-z_]+)\", \"values\": \\[([0-9, ]*)\\]");
  std::string options;
  for (std::sregex_iterator it(varied.begin(), varied.end(), kVaried), end; it != end; ++it) {
    std::string values = std::regex_replace((*it)[2].str(), std::regex(", "), ",");
    options +=
        (options.empty() ? "" : " ") + std::string("--vary ") + (*it)[1].str() + "=" + values;
  }
  return options.empty() ? "no --vary" : options;
}

std::string MapDescription(const std::string& map) {
  // A quote inside the path is stored with a backslash before it, so a path cannot pass for the
  // sha256 field.
  static const std::regex kDigest("\"sha256\": \"([0-9a-f]+)\"");
  std::smatch match;
  if (std::regex_search(map, match, kDigest)) {
    return "the map of SHA-256 " + match[1].str().substr(0, 16) + "...";
  }
  return "a generated map";
}

// What two maps are compared by: the path plays no part, so a renamed map is still the same one.
// The word "generated" has letters that no hexadecimal digest has, so it equals none.
std::string MapDigest(const std::string& map) {
  static const std::regex kDigest("\"sha256\": \"([0-9a-f]+)\"");
  std::smatch match;
  return std::regex_search(map, match, kDigest) ? match[1].str() : "generated";
}

}  // namespace

// Takes the longest run from each position and goes on behind it: 1, 2, 3, 9 gives "1-3" and then
// "9". An empty list gives an empty text, which ParseSeedList refuses.
std::string SeedsText(const std::vector<uint32_t>& seeds) {
  std::string text;
  for (std::size_t at = 0; at < seeds.size();) {
    std::size_t last = at;
    // UINT32_MAX is ruled out before the addition, which would wrap to 0 and join 4294967295 and a
    // following 0 into one run.
    while (last + 1 < seeds.size() && seeds[last] != UINT32_MAX &&
           seeds[last + 1] == seeds[last] + 1) {
      ++last;
    }
    if (!text.empty()) text += ",";
    text += std::to_string(seeds[at]);
    if (last > at) text += "-" + std::to_string(seeds[last]);
    at = last + 1;
  }
  return text;
}

// The digest, not settings.map, decides whether the map is recorded as generated. A missing turn
// limit is written as 0.
std::string RecordText(const ExperimentSettings& settings, std::string_view mapDigest,
                       std::string_view started) {
  std::string map = mapDigest.empty() ? "\"generated\""
                                      : "{\"path\": " + Quoted(settings.map) +
                                            ", \"sha256\": " + Quoted(mapDigest) + "}";
  return "{\n"
         "  \"program\": \"tarvolin\",\n"
         "  \"version\": \"" TARVOLIN_VERSION
         "\",\n"
         "  \"command_line\": " +
         CommandLineText(settings.arguments) + ",\n" +
         "  \"seeds\": " + Quoted(SeedsText(settings.seeds)) + ",\n" +
         "  \"turns\": " + std::to_string(settings.turnLimit.value_or(0)) + ",\n" +
         "  \"stop_when\": " + Quoted(StopWhenName(settings.stopWhen)) + ",\n" +
         "  \"files\": " + (settings.summaryOnly ? "\"summary\"" : "\"all\"") + ",\n" +
         "  \"shard\": " +
         Quoted(std::to_string(settings.shardIndex) + "/" + std::to_string(settings.shardCount)) +
         ",\n" + "  \"map\": " + map + ",\n" + "  \"rules\": " + RulesText(settings.rules) + ",\n" +
         "  \"varied\": " + VariedText(settings.variations) + ",\n" +
         "  \"started\": " + Quoted(started) +
         "\n"
         "}\n";
}

// Compares the fields in a fixed order and returns at the first that differs, so the message names
// one cause even when several differ. The version, the command line and the start time are not
// compared. A field missing from a record reads as an empty string.
std::string RecordDifference(std::string_view stored, std::string_view current, bool shardToo) {
  std::optional<std::map<std::string, std::string>> was = Fields(stored);
  std::optional<std::map<std::string, std::string>> now = Fields(current);
  if (!was) return "a record this program did not write";
  auto differs = [&](const char* field) { return (*was)[field] != (*now)[field]; };
  auto with = [](const std::string& then, const std::string& instead) {
    return "with " + then + ", not " + instead;
  };
  if (differs("turns")) return with("--turns " + (*was)["turns"], (*now)["turns"]);
  if (differs("seeds")) {
    return with("--seeds " + Unquoted((*was)["seeds"]), Unquoted((*now)["seeds"]));
  }
  if (differs("varied"))
    return with(VariedOptions((*was)["varied"]), VariedOptions((*now)["varied"]));
  if (differs("rules")) return "with " + RuleDifference((*was)["rules"], (*now)["rules"]);
  if (MapDigest((*was)["map"]) != MapDigest((*now)["map"])) {
    return with(MapDescription((*was)["map"]), MapDescription((*now)["map"]));
  }
  if (differs("stop_when")) {
    auto shown = [](const std::string& value) {
      return value == "\"never\"" ? std::string("no --stop-when")
                                  : "--stop-when " + Unquoted(value);
    };
    return with(shown((*was)["stop_when"]), shown((*now)["stop_when"]));
  }
  if (differs("files")) {
    return with("--files " + Unquoted((*was)["files"]), Unquoted((*now)["files"]));
  }
  if (shardToo && differs("shard")) {
    return with("--shard " + Unquoted((*was)["shard"]), Unquoted((*now)["shard"]));
  }
  return {};
}

// Also gives nullopt when the seeds do not parse, an empty list included, or when the shard is not
// two numbers with the index below the count.
std::optional<RecordFacts> ReadRecordFacts(std::string_view record) {
  std::optional<std::map<std::string, std::string>> fields = Fields(record);
  if (!fields) return std::nullopt;
  std::optional<std::vector<uint32_t>> seeds = ParseSeedList(Unquoted((*fields)["seeds"]));
  static const std::regex kShard("\"([0-9]+)/([0-9]+)\"");
  std::smatch shard;
  const std::string& shardText = (*fields)["shard"];
  if (!seeds || !std::regex_match(shardText, shard, kShard)) return std::nullopt;
  RecordFacts facts{*seeds, static_cast<uint32_t>(std::stoul(shard[1])),
                    static_cast<uint32_t>(std::stoul(shard[2])), 1};
  static const std::regex kValues("\"values\": \\[([0-9, ]*)\\]");
  const std::string& varied = (*fields)["varied"];
  for (std::sregex_iterator it(varied.begin(), varied.end(), kValues), end; it != end; ++it) {
    std::string values = (*it)[1];
    // Each list has one value more than it has commas, and the points are the product over the
    // lists: [0, 5] and [40, 50, 60] give 2 * 3 = 6. Without variations it stays 1.
    facts.points *= static_cast<std::size_t>(std::count(values.begin(), values.end(), ',') + 1);
  }
  // Indexes count from 0, so 3/4 is the last of four shards and 4/4 is refused.
  if (facts.shardCount == 0 || facts.shardIndex >= facts.shardCount) return std::nullopt;
  return facts;
}

std::string WithoutShard(std::string_view record) {
  std::string text(record);
  // The newlines and the indent tie the pattern to the shard's own line. Quoted escapes newlines,
  // so no name or argument can hold such a line. A record that already has 0/1 comes back
  // unchanged.
  return std::regex_replace(text, std::regex("\n  \"shard\": \"[0-9]+/[0-9]+\",\n"),
                            "\n  \"shard\": \"0/1\",\n");
}

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace driver
