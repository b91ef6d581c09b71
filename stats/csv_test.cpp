/*
 * Compares the CSV output with complete expected strings, so a moved column, a lost separator or a
 * missing line end shows up. Rows are built from hand-filled statistics and cover rounding and a
 * species without ants; file names are checked separately through CsvField.
 */
#include "stats/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(Csv, HeaderNamesEveryColumnOnce) {
  EXPECT_EQ(CsvHeader(),
            "run,turn,living_1,living_2,newborn_1,newborn_2,ready_females_1,ready_females_2,"
            "pregnant_females_1,pregnant_females_2,mean_energy_1,mean_energy_2,mean_age_1,"
            "mean_age_2\n");
}

TEST(Csv, RowHoldsCountsThenMeansWithTwoDecimals) {
  TurnStats stats;
  stats.turn = 100000;
  stats.species[0] = {.living = 3,
                      .newborn = 1,
                      .readyFemales = 2,
                      .pregnantFemales = 0,
                      .energySum = 61,
                      .ageSum = 20};
  stats.species[1] = {.living = 40,
                      .newborn = 5,
                      .readyFemales = 6,
                      .pregnantFemales = 7,
                      .energySum = 1203,
                      .ageSum = 3};
  // Text already present must survive, as rows are appended. The means are rounded, not cut: 1203
  // / 40 = 30.075 gives 30.08, and 3 / 40 = 0.075 gives 0.08, which also needs its inner zero.
  std::string out = "earlier\n";
  AppendCsvRow("zazn.txt", stats, out);
  EXPECT_EQ(out, "earlier\nzazn.txt,100000,3,40,1,5,2,6,0,7,20.33,30.08,6.67,0.08\n");
}

TEST(Csv, MeansOfASpeciesWithoutAntsAreEmpty) {
  TurnStats stats;
  stats.turn = 7;
  // Only the second species is filled in. The first one's means leave nothing between their
  // commas, so the later columns keep their places.
  stats.species[1] = {.living = 1,
                      .newborn = 1,
                      .readyFemales = 1,
                      .pregnantFemales = 0,
                      .energySum = 30,
                      .ageSum = 1};
  std::string out;
  AppendCsvRow("-", stats, out);
  EXPECT_EQ(out, "-,7,0,1,0,1,0,1,0,0,,30.00,,1.00\n");
}

// A file name is one field whatever it holds; only what would split it is quoted.
TEST(Csv, AFileNameStaysOneField) {
  // Semicolons, spaces, backslashes and single quotes do not split a field and pass unchanged.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"runs/seed-7/zazn.txt", "runs/seed-7/zazn.txt"},
      {"my run; 2 \\ 'x'.txt", "my run; 2 \\ 'x'.txt"},
      {"a,b.txt", "\"a,b.txt\""},
      {"say \"hi\".txt", "\"say \"\"hi\"\".txt\""},
      {"two\nlines\r.txt", "\"two\nlines\r.txt\""},
      {"", ""},
  };
  for (const auto& [name, field] : cases) EXPECT_EQ(CsvField(name), field) << name;
}

}  // namespace
