#include "stats/csv.h"

#include <charconv>
#include <optional>

namespace {

void AppendNumber(std::uint64_t value, std::string& out) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendField(std::uint64_t value, std::string& out) {
  out += ',';
  AppendNumber(value, out);
}

void AppendMeanField(std::optional<std::uint64_t> hundredths, std::string& out) {
  out += ',';
  if (!hundredths) return;
  AppendNumber(*hundredths / 100, out);
  const auto fraction = static_cast<char>(*hundredths % 100);
  out += '.';
  out += static_cast<char>('0' + fraction / 10);
  out += static_cast<char>('0' + fraction % 10);
}

}  // namespace

std::string_view CsvHeader() {
  return "turn,living_1,living_2,newborn_1,newborn_2,ready_females_1,ready_females_2,"
         "pregnant_females_1,pregnant_females_2,mean_energy_1,mean_energy_2,mean_age_1,"
         "mean_age_2\n";
}

void AppendCsvRow(const TurnStats& stats, std::string& out) {
  const SpeciesTally& red = stats.species[0];
  const SpeciesTally& blue = stats.species[1];
  AppendNumber(stats.turn, out);
  AppendField(red.living, out);
  AppendField(blue.living, out);
  AppendField(red.newborn, out);
  AppendField(blue.newborn, out);
  AppendField(red.readyFemales, out);
  AppendField(blue.readyFemales, out);
  AppendField(red.pregnantFemales, out);
  AppendField(blue.pregnantFemales, out);
  AppendMeanField(MeanInHundredths(red.energySum, red.living), out);
  AppendMeanField(MeanInHundredths(blue.energySum, blue.living), out);
  AppendMeanField(MeanInHundredths(red.ageSum, red.living), out);
  AppendMeanField(MeanInHundredths(blue.ageSum, blue.living), out);
  out += '\n';
}
