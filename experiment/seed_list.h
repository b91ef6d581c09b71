// Lists of numbers as the command line gives them: seeds, "7", "1-1000", "1,5,9-12", and the
// values of a varied rule, which may also step, "0-40/5".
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

// The values in the order given, each 0..65535; an item may also be "FIRST-LAST/STEP" (FIRST,
// FIRST + STEP, ... up to LAST). nullopt when the text is not such a list (an empty item, a range
// whose end is below its start, a step of 0, a number above 65535).
std::optional<std::vector<uint16_t>> ParseValueList(std::string_view text);

}  // namespace driver
