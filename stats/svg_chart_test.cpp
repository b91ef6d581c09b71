/*
 * Checks the population chart by searching the SVG text it returns, without drawing it. The
 * helpers build a series with predictable populations and a span that describes the log, then
 * count pieces of markup or take a polyline apart into its points. Series and span are separate
 * inputs, so a test can describe a log that is longer than its series and so get a dead tail, or
 * one that ends before the chart begins.
 */
#include "stats/svg_chart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Species 1 stays within 40 to 69 and species 2 within 11 to 60. Neither reaches zero, so a point
// on the zero line can come only from the dead tail.
std::uint32_t Living(std::uint64_t turn, std::size_t species) {
  return static_cast<std::uint32_t>(species == 0 ? 40 + turn % 30 : 60 - turn % 50);
}

// A series of the turns `from` to `to` with the populations of Living.
std::unique_ptr<PopulationSeries> SeriesOfTurns(std::uint64_t to, std::uint64_t from = 1) {
  // On the heap because the buckets take about 64 KiB: 1024 of them with four extremes of 16 bytes
  // each.
  auto series = std::make_unique<PopulationSeries>();
  // Set before the first AddTurn, which expects turns numbered from here without gaps.
  series->firstTurn = from;
  for (std::uint64_t turn = from; turn <= to; ++turn) {
    TurnStats stats;
    stats.turn = turn;
    for (std::size_t s = 0; s < 2; ++s) stats.species[s].living = Living(turn, s);
    AddTurn(*series, stats);
  }
  return series;
}

// The span of one log of `turns` turns with ants until `lastLiving`, shown from 1 to `lastTurn`.
ChartSpan SpanOf(std::uint64_t turns, std::uint64_t lastLiving, std::uint64_t lastTurn,
                 std::uint64_t firstTurn = 1) {
  // With a single run the shortest and the longest log are the same. The shown turns are given
  // apart from the log's length, so the axis may end before or after the log does.
  return {.firstTurn = firstTurn,
          .lastTurn = lastTurn,
          .runs = 1,
          .shortestLog = turns,
          .longestLog = turns,
          .lastLiving = lastLiving};
}

std::size_t CountOf(const std::string& text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// The points of the polyline drawn in `colour`, one "x,y" each.
std::vector<std::string> PointsOfLine(const std::string& svg, std::string_view colour) {
  // The stroke must stand right before the points, which keeps the legend and the dots, drawn in
  // the same colour, from matching.
  const std::size_t line = svg.find("stroke=\"" + std::string(colour) + "\" points=\"");
  if (line == std::string::npos) return {};
  // 8 is the length of the searched text, so the list starts just after the opening quote.
  const std::size_t start = svg.find("points=\"", line) + 8;
  const std::string list = svg.substr(start, svg.find('"', start) - start);
  std::vector<std::string> points;
  // A point counts once a space follows it; text after the last space would be dropped.
  for (std::size_t at = 0, space = 0; (space = list.find(' ', at)) != std::string::npos;
       at = space + 1) {
    points.push_back(list.substr(at, space - at));
  }
  return points;
}

TEST(SvgChart, DrawsBothSpeciesWithTitleAxesAndLegend) {
  const std::string svg = RenderPopulationChart(*SeriesOfTurns(10), SpanOf(10, 10, 10), "zazn.txt");
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("Tarvolin: living ants of each species per turn"), std::string::npos);
  EXPECT_NE(svg.find(">zazn.txt: 10 turns, ants living until turn 10; turns 1 to 10 shown<"),
            std::string::npos);
  EXPECT_NE(svg.find(">species 1<"), std::string::npos);
  EXPECT_NE(svg.find(">species 2<"), std::string::npos);
  EXPECT_NE(svg.find(">turn<"), std::string::npos);
  EXPECT_NE(svg.find(">living ants<"), std::string::npos);
  // The angle brackets make the match exact: the search for 1 does not find 10.
  for (const char* tick : {">1<", ">9<", ">0<", ">20<", ">60<"}) {
    EXPECT_EQ(CountOf(svg, tick), 1U) << tick;
  }
  // The peak is 59, species 2 in turn 1, so the axis stops at 60.
  EXPECT_EQ(CountOf(svg, ">70<"), 0U) << "the living axis ends at the first tick above the peak";
  // Each turn has a bucket of its own, whose lowest and highest fall on the same turn and give one
  // point.
  EXPECT_EQ(PointsOfLine(svg, "#aa0000").size(), 10U);
  EXPECT_EQ(PointsOfLine(svg, "#0000aa").size(), 10U);
  EXPECT_EQ(CountOf(svg, "<circle"), 20U) << "a short run shows every turn as a dot";
}

TEST(SvgChart, PlacesTheFirstAndLastTurnAtThePlotEdges) {
  for (const std::uint64_t from : {1U, 300U}) {
    const std::vector<std::string> points =
        PointsOfLine(RenderPopulationChart(*SeriesOfTurns(from + 9, from),
                                           SpanOf(2000, 2000, from + 9, from), "z"),
                     "#aa0000");
    ASSERT_EQ(points.size(), 10U) << from;
    EXPECT_TRUE(points.front().starts_with("80.0,")) << points.front();
    EXPECT_TRUE(points.back().starts_with("930.0,")) << points.back();
  }
}

// The ants died out in turn 96 of 2000: the axis ends at turn 99, and both lines run on at zero
// from turn 96 to there.
TEST(SvgChart, DrawsTheDeadTailAtZeroToTheEndOfTheAxis) {
  // Turns 1 to 99 are few enough for dots, so the tail is drawn turn by turn: 95 points from the
  // series and 4 at zero.
  const std::string svg = RenderPopulationChart(*SeriesOfTurns(95), SpanOf(2000, 95, 99), "z");
  for (const std::string_view colour : {"#aa0000", "#0000aa"}) {
    const std::vector<std::string> points = PointsOfLine(svg, colour);
    ASSERT_EQ(points.size(), 99U) << "a dot for every turn shown";
    for (std::size_t turn = 96; turn <= 99; ++turn) {
      EXPECT_TRUE(points[turn - 1].ends_with(",450.0")) << colour << " turn " << turn;
    }
    // Index 94 is turn 95, the last with ants: 45 of species 1 and 15 of species 2.
    EXPECT_FALSE(points[94].ends_with(",450.0"));
    EXPECT_TRUE(points.back().starts_with("930.0,"));
  }
  EXPECT_EQ(CountOf(svg, ">99<"), 0U) << "ticks every 10 turns";
  EXPECT_EQ(CountOf(svg, ">90<"), 1U);
}

TEST(SvgChart, ALongTailIsOneStretchAndALogShorterThanTheAxisStopsAtItsEnd) {
  // The axis spans 1000 turns, too many for dots, so the tail is just its two ends. Turn 501 lies
  // 500/999 of the way along the 850 wide plot: 80 + 425.4 = 505.4. Turn 800 gives 80 + 679.8 =
  // 759.8.
  const std::string svg = RenderPopulationChart(*SeriesOfTurns(500), SpanOf(800, 500, 1000), "z");
  const std::vector<std::string> points = PointsOfLine(svg, "#0000aa");
  ASSERT_GE(points.size(), 3U);
  EXPECT_EQ(points[points.size() - 2], "505.4,450.0") << "turn 501";
  EXPECT_EQ(points.back(), "759.8,450.0") << "turn 800, where the log ends";
  EXPECT_EQ(CountOf(svg, "<circle"), 0U);
}

TEST(SvgChart, ALongRunGivesABoundedPictureWithoutDots) {
  const std::string svg =
      RenderPopulationChart(*SeriesOfTurns(100000), SpanOf(100000, 100000, 100000), "zazn.txt");
  EXPECT_NE(svg.find(">100000<"), std::string::npos);
  EXPECT_EQ(CountOf(svg, "<circle"), 0U);
  const std::vector<std::string> red = PointsOfLine(svg, "#aa0000");
  // 1024 buckets of 64 turns hold only 65536, so the series ends up with 128 turns per bucket and
  // 782 buckets. Each gives one or two points, which explains both bounds.
  EXPECT_GT(red.size(), PopulationSeries::kMaxBuckets / 2);
  EXPECT_LE(red.size(), PopulationSeries::kMaxBuckets * 2);
  EXPECT_LT(svg.size(), std::size_t{100} << 10);
}

TEST(SvgChart, EscapesTheLogNameForXml) {
  const std::string svg =
      RenderPopulationChart(*SeriesOfTurns(1), SpanOf(1, 1, 2), "a<b&\"c\".txt");
  EXPECT_NE(svg.find(">a&lt;b&amp;&quot;c&quot;.txt: 1 turn,"), std::string::npos);
  EXPECT_EQ(svg.find("a<b"), std::string::npos);
}

// A name is bytes: one that is no UTF-8, or holds control characters, would make the chart no
// XML at all; it is shown as the shell quotes it.
TEST(SvgChart, ANameOfAnyBytesGivesWellFormedText) {
  const std::string svg =
      RenderPopulationChart(*SeriesOfTurns(1), SpanOf(1, 1, 2), "log\xff\x1b[2J.txt");
  EXPECT_NE(svg.find(">$'log\\xff\\x1b[2J.txt': 1 turn,"), std::string::npos);
  // Stricter than XML asks: plain ASCII only, with the newline as the one control character
  // allowed.
  for (const char c : svg) {
    EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80 && (c >= 0x20 || c == '\n')) << int(c);
  }
}

TEST(SvgChart, SaysWhenThereIsNothingToDraw) {
  const std::string empty = RenderPopulationChart(PopulationSeries{}, SpanOf(0, 0, 2), "zazn.txt");
  EXPECT_NE(empty.find(">no complete turn in this log<"), std::string::npos);
  EXPECT_EQ(empty.find("<polyline"), std::string::npos);
  EXPECT_TRUE(empty.ends_with("</svg>\n"));
  // An empty series that would start at turn 600, while the log ends at 500. A sentence takes the
  // place of the lines, worded differently from the one for a log without turns.
  PopulationSeries late;
  late.firstTurn = 600;
  const std::string past = RenderPopulationChart(late, SpanOf(500, 95, 700, 600), "zazn.txt");
  EXPECT_NE(past.find(">the log ends before the first turn shown<"), std::string::npos);
}

}  // namespace
