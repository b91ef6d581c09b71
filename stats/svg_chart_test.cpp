#include "stats/svg_chart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::unique_ptr<PopulationSeries> SeriesOfTurns(std::uint64_t turns) {
  auto series = std::make_unique<PopulationSeries>();
  for (std::uint64_t turn = 1; turn <= turns; ++turn) {
    TurnStats stats;
    stats.turn = turn;
    stats.species[0].living = static_cast<std::uint32_t>(40 + turn % 30);
    stats.species[1].living = static_cast<std::uint32_t>(60 - turn % 50);
    AddTurn(*series, stats);
  }
  return series;
}

std::size_t CountOf(const std::string& text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

// The points attribute of the polyline drawn in `colour`.
std::string PointsOfLine(const std::string& svg, std::string_view colour) {
  const std::size_t line = svg.find("stroke=\"" + std::string(colour) + "\" points=\"");
  if (line == std::string::npos) return "";
  const std::size_t start = svg.find("points=\"", line) + 8;
  return svg.substr(start, svg.find('"', start) - start);
}

TEST(SvgChart, DrawsBothSpeciesWithTitleAxesAndLegend) {
  const std::string svg = RenderPopulationChart(*SeriesOfTurns(10), "zazn.txt");
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("Tarvolin: living ants of each species per turn"), std::string::npos);
  EXPECT_NE(svg.find(">zazn.txt, 10 turns<"), std::string::npos);
  EXPECT_NE(svg.find(">species 1<"), std::string::npos);
  EXPECT_NE(svg.find(">species 2<"), std::string::npos);
  EXPECT_NE(svg.find(">turn<"), std::string::npos);
  EXPECT_NE(svg.find(">living ants<"), std::string::npos);
  for (const char* tick : {">1<", ">9<", ">0<", ">20<", ">60<"}) {
    EXPECT_EQ(CountOf(svg, tick), 1U) << tick;
  }
  EXPECT_EQ(CountOf(svg, ">70<"), 0U) << "the living axis ends at the first tick above the peak";
  EXPECT_EQ(CountOf(PointsOfLine(svg, "#aa0000"), ","), 10U);
  EXPECT_EQ(CountOf(PointsOfLine(svg, "#0000aa"), ","), 10U);
  EXPECT_EQ(CountOf(svg, "<circle"), 20U) << "a short run shows every turn as a dot";
}

TEST(SvgChart, PlacesTheFirstAndLastTurnAtThePlotEdges) {
  const std::string points =
      PointsOfLine(RenderPopulationChart(*SeriesOfTurns(10), "z"), "#aa0000");
  EXPECT_TRUE(points.starts_with("80.0,")) << points;
  EXPECT_NE(points.find(" 930.0,"), std::string::npos) << points;
}

TEST(SvgChart, ALongRunGivesABoundedPictureWithoutDots) {
  const std::string svg = RenderPopulationChart(*SeriesOfTurns(100000), "zazn.txt");
  EXPECT_NE(svg.find(">zazn.txt, 100000 turns<"), std::string::npos);
  EXPECT_NE(svg.find(">100000<"), std::string::npos);
  EXPECT_EQ(CountOf(svg, "<circle"), 0U);
  const std::string red = PointsOfLine(svg, "#aa0000");
  EXPECT_GT(CountOf(red, ","), PopulationSeries::kMaxBuckets / 2);
  EXPECT_LE(CountOf(red, ","), PopulationSeries::kMaxBuckets * 2);
  EXPECT_LT(svg.size(), std::size_t{100} << 10);
}

TEST(SvgChart, EscapesTheLogNameForXml) {
  const std::string svg = RenderPopulationChart(*SeriesOfTurns(1), "a<b&\"c\".txt");
  EXPECT_NE(svg.find(">a&lt;b&amp;&quot;c&quot;.txt, 1 turn<"), std::string::npos);
  EXPECT_EQ(svg.find("a<b"), std::string::npos);
}

TEST(SvgChart, ALogWithoutTurnsSaysSo) {
  const std::string svg = RenderPopulationChart(PopulationSeries{}, "zazn.txt");
  EXPECT_NE(svg.find(">no complete turn in this log<"), std::string::npos);
  EXPECT_EQ(svg.find("<polyline"), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
