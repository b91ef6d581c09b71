// A list of seeds as the command line gives it: "7", "1-1000", "1,5,9-12".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace driver {

// The seeds in the order given; nullopt when the text is not such a list (an empty item, a range
// whose end is below its start, a number above 4294967295, or more than ten million seeds).
std::optional<std::vector<uint32_t>> ParseSeedList(std::string_view text);

// A seed that the list holds more than once (the lowest such), or nullopt when each is there once.
// Looks at the runs of consecutive seeds, so that "1-10000000" costs no more than "7".
std::optional<uint32_t> RepeatedSeed(const std::vector<uint32_t>& seeds);

}  // namespace driver
