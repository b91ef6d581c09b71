#include "stats/sweep_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A point of `runs` runs of 100 turns: `survivors` in which species 1 alone lives to the end,
// the others in which neither lives, both species' last turn being `lastTurn` there.
SweepPoint PointOf(std::uint64_t runs, std::uint64_t survivors, std::uint64_t lastTurn) {
  SweepPoint point;
  point.runs = runs;
  point.outcomes = {survivors, 0, 0, runs - survivors};
  for (std::uint64_t run = 0; run < runs; ++run) {
    point.lastTurns[0].push_back(run < survivors ? 100 : lastTurn);
    point.lastTurns[1].push_back(lastTurn);
  }
  std::sort(point.lastTurns[0].begin(), point.lastTurns[0].end());
  return point;
}

// The points of every polyline drawn in `colour`, in the order drawn, one "x,y" each.
std::vector<std::vector<std::string>> LinesIn(const std::string& svg, std::string_view colour) {
  std::vector<std::vector<std::string>> lines;
  const std::string start = "stroke=\"" + std::string(colour) + "\" points=\"";
  for (std::size_t at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    const std::size_t from = at + start.size();
    const std::string list = svg.substr(from, svg.find('"', from) - from);
    std::vector<std::string> points;
    for (std::size_t p = 0, space = 0; (space = list.find(' ', p)) != std::string::npos;
         p = space + 1) {
      points.push_back(list.substr(p, space - p));
    }
    lines.push_back(points);
  }
  return lines;
}

// The share plot spans x 80 to 760 and y 370 (0 %) to 90 (100 % when a bound reaches it); the turn
// plot y 650 (0) to 440.
TEST(SweepChart, DrawsEachSpeciesShareAndMedianAtItsValue) {
  Sweep sweep{.rules = {"food_per_turn"}, .points = {}};
  sweep.points[{0}] = PointOf(4, 0, 40);
  sweep.points[{10}] = PointOf(4, 2, 60);
  sweep.points[{40}] = PointOf(4, 4, 80);
  const std::string svg = RenderSweepChart(sweep);
  const std::vector<std::vector<std::string>> red = LinesIn(svg, "#aa0000");
  const std::vector<std::vector<std::string>> blue = LinesIn(svg, "#0000aa");
  ASSERT_EQ(red.size(), 2U) << "share and median of species 1";
  EXPECT_EQ(red[0], (std::vector<std::string>{"80.0,370.0", "250.0,230.0", "760.0,90.0"}));
  // Medians of species 1: 40, then ranks 2 of 60 60 100 100 and of four 100s; the axis tops at 100.
  EXPECT_EQ(red[1], (std::vector<std::string>{"80.0,566.0", "250.0,524.0", "760.0,440.0"}));
  EXPECT_EQ(blue[0], (std::vector<std::string>{"80.0,370.0", "250.0,370.0", "760.0,370.0"}));
  EXPECT_EQ(blue[1], (std::vector<std::string>{"80.0,566.0", "250.0,524.0", "760.0,482.0"}));
  EXPECT_NE(svg.find(">food_per_turn</text>"), std::string::npos) << "the axis is named";
  EXPECT_NE(svg.find(">12 runs at 3 points</text>"), std::string::npos);
  EXPECT_EQ(svg.find("= "), std::string::npos) << "no second rule, no styles in the legend";
}

// The band spans the Wilson interval of each share: 2 in 4 at 0, 0.1500 to 0.8500, y 328 to 132;
// 4 in 4 at 1, 0.5101 to 1, y 227.2 to 90 at the top of the axis.
TEST(SweepChart, ShadesTheIntervalAroundTheShare) {
  Sweep sweep{.rules = {"a"}, .points = {}};
  sweep.points[{0}] = PointOf(4, 2, 40);
  sweep.points[{1}] = PointOf(4, 4, 40);
  const std::string svg = RenderSweepChart(sweep);
  EXPECT_NE(svg.find("fill=\"#aa0000\" points=\"80.0,132.0 760.0,90.0 760.0,227.2 80.0,328.0 \""),
            std::string::npos)
      << svg;
}

TEST(SweepChart, OneLineOfEachSpeciesForEachValueOfTheSecondRule) {
  Sweep sweep{.rules = {"food_per_turn", "max_age", "map_ants"}, .points = {}};
  for (const std::uint64_t age : {45U, 90U}) {
    for (const std::uint64_t ants : {50U, 100U}) {
      sweep.points[{0, age, ants}] = PointOf(2, age == 90 && ants == 100 ? 2 : 0, 30);
      sweep.points[{20, age, ants}] = PointOf(2, age == 90 ? 1 : 0, 30);
    }
  }
  const std::string svg = RenderSweepChart(sweep);
  const std::vector<std::vector<std::string>> red = LinesIn(svg, "#aa0000");
  // Shares of max_age 45, then 90 taken together over map_ants: 2 of 4 at 0, 2 of 4 at 20. The
  // axis tops at 90 %, the first tick above the highest bound, 85 %.
  ASSERT_EQ(red.size(), 4U) << "two shares and two medians";
  EXPECT_EQ(red[0], (std::vector<std::string>{"80.0,370.0", "760.0,370.0"}));
  EXPECT_EQ(red[1], (std::vector<std::string>{"80.0,214.4", "760.0,214.4"}));
  EXPECT_NE(svg.find(">max_age</text>"), std::string::npos);
  EXPECT_NE(svg.find(">= 45</text>"), std::string::npos);
  EXPECT_NE(svg.find(">= 90</text>"), std::string::npos);
  EXPECT_NE(svg.find(">16 runs at 8 points; taken together over every map_ants</text>"),
            std::string::npos);
  // Both species' share and median at max_age 90, and its legend entry.
  std::size_t dashed = 0;
  for (std::size_t at = svg.find("stroke-dasharray=\"9 5\""); at != std::string::npos;
       at = svg.find("stroke-dasharray=\"9 5\"", at + 1)) {
    ++dashed;
  }
  EXPECT_EQ(dashed, 5U) << "the lines of the second value are dashed";
}

TEST(SweepChart, SaysSoWhenThereAreNoRuns) {
  const std::string svg = RenderSweepChart({.rules = {"a"}, .points = {}});
  EXPECT_NE(svg.find(">no runs in this summary</text>"), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
