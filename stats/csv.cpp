/*
 * Formats the statistics of a turn as a line of a CSV table. AppendCsvRow fills a fixed buffer
 * through helpers that take the position to write at and return the one after it, then appends the
 * run field and the buffer to the output. The order of its calls must match the columns of
 * CsvHeader.
 */
#include "stats/csv.h"

#include <charconv>

namespace {

// Longer than any row after the run: thirteen fields of at most 23 characters with their
// separators.
constexpr std::size_t kMaxRowLength = 13 * 24 + 1;

char* PutNumber(char* at, std::uint64_t value) {
  // Twenty digits hold the largest 64-bit number, so the conversion cannot run out of room.
  return std::to_chars(at, at + 20, value).ptr;
}

char* PutField(char* at, std::uint64_t value) {
  *at++ = ',';
  return PutNumber(at, value);
}

// Empty for a species without ants, whose mean does not exist.
char* PutMeanField(char* at, std::uint64_t sum, std::uint32_t count) {
  *at++ = ',';
  if (count == 0) return at;
  const std::uint64_t hundredths = MeanInHundredths(sum, count);
  at = PutNumber(at, hundredths / 100);
  // Both digits are written even when the first is zero: 8 hundredths become 0.08, not 0.8.
  const auto fraction = static_cast<unsigned>(hundredths % 100);
  *at++ = '.';
  *at++ = static_cast<char>('0' + fraction / 10);
  *at++ = static_cast<char>('0' + fraction % 10);
  return at;
}

}  // namespace

std::string_view CsvHeader() {
  return "run,turn,living_1,living_2,newborn_1,newborn_2,ready_females_1,ready_females_2,"
         "pregnant_females_1,pregnant_females_2,mean_energy_1,mean_energy_2,mean_age_1,"
         "mean_age_2\n";
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  field += '"';
  return field;
}

void AppendCsvRow(std::string_view runField, const TurnStats& stats, std::string& out) {
  const SpeciesTally& red = stats.species[0];
  const SpeciesTally& blue = stats.species[1];
  char row[kMaxRowLength];
  char* at = PutNumber(row, stats.turn);
  at = PutField(at, red.living);
  at = PutField(at, blue.living);
  at = PutField(at, red.newborn);
  at = PutField(at, blue.newborn);
  at = PutField(at, red.readyFemales);
  at = PutField(at, blue.readyFemales);
  at = PutField(at, red.pregnantFemales);
  at = PutField(at, blue.pregnantFemales);
  at = PutMeanField(at, red.energySum, red.living);
  at = PutMeanField(at, blue.energySum, blue.living);
  at = PutMeanField(at, red.ageSum, red.living);
  at = PutMeanField(at, blue.ageSum, blue.living);
  *at++ = '\n';
  // The run field goes straight to the output, because its length has no bound and the buffer is
  // sized for the numbers alone. It is not escaped here.
  out += runField;
  out += ',';
  out.append(row, at);
}
