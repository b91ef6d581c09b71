#include "stats/ensemble_chart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Three runs of 10 turns: species 1 has 10, 20 and 30 ants in turns 1 to 4 and dies out in
// turn 5 of the second run; species 2 has 6 ants in every turn of every run.
struct ThreeRuns {
  Ensemble ensemble{1};
  std::vector<LogSummary> runs;

  ThreeRuns() {
    for (std::uint32_t run = 0; run < 3; ++run) {
      RunSamples samples(1);
      LogSummary summary;
      for (std::uint64_t turn = 1; turn <= 10; ++turn) {
        TurnStats stats{.turn = turn, .species = {}};
        stats.species[0].living = run == 1 && turn >= 5 ? 0 : 10 * (run + 1);
        stats.species[1].living = 6;
        AddTurn(samples, stats);
        AddTurn(summary, stats);
      }
      ensemble.Add(samples);
      runs.push_back(summary);
    }
  }
};

ChartSpan SpanOf(const std::vector<LogSummary>& runs) {
  return ChooseSpan(1, std::nullopt, runs);
}

// The points of the first element drawn in `colour` after `from`, one "x,y" each.
std::vector<std::string> PointsOf(const std::string& svg, std::string_view element,
                                  std::string_view colour, std::size_t from = 0) {
  std::size_t at = from;
  for (;;) {
    at = svg.find(std::string("<") + std::string(element), at);
    if (at == std::string::npos) return {};
    const std::size_t end = svg.find("/>", at);
    const std::string tag = svg.substr(at, end - at);
    at = end;
    if (tag.find("\"" + std::string(colour) + "\"") == std::string::npos) continue;
    const std::size_t start = tag.find("points=\"") + 8;
    const std::string list = tag.substr(start, tag.find('"', start) - start);
    std::vector<std::string> points;
    for (std::size_t p = 0, space = 0; (space = list.find(' ', p)) != std::string::npos;
         p = space + 1) {
      points.push_back(list.substr(p, space - p));
    }
    return points;
  }
}

TEST(EnsembleChart, DrawsMedianAndBandOfEachSpeciesAndTheirSurvival) {
  const ThreeRuns three;
  const std::string svg = RenderEnsembleChart(three.ensemble, three.runs, SpanOf(three.runs));
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find(">3 runs of 10 turns, ants living until turn 10; turns 1 to 10 shown<"),
            std::string::npos);
  EXPECT_NE(svg.find(">runs in which the species still lives<"), std::string::npos);
  EXPECT_NE(svg.find(">100 %<"), std::string::npos);
  EXPECT_NE(svg.find(">species 2<"), std::string::npos);

  // Living axis: the highest 90th percentile is 28, so it ends at 30, 320 pixels above y 410.
  const std::vector<std::string> redMedian = PointsOf(svg, "polyline", "#aa0000");
  ASSERT_EQ(redMedian.size(), 10U);
  EXPECT_EQ(redMedian[0], "80.0,196.7") << "median 20 in turn 1";
  EXPECT_EQ(redMedian[3], "363.3,196.7") << "median 20 in turn 4";
  EXPECT_EQ(redMedian[4], "457.8,303.3") << "median 10 of 10, 0 and 30 in turn 5";
  const std::vector<std::string> redBand = PointsOf(svg, "polygon", "#aa0000");
  ASSERT_EQ(redBand.size(), 20U) << "the 90th percentile forward, the 10th back";
  EXPECT_EQ(redBand[0], "80.0,111.3") << "28, the 90th percentile of 10, 20, 30";
  EXPECT_EQ(redBand[19], "80.0,282.0") << "12, the 10th percentile of 10, 20, 30";
  const std::vector<std::string> blueMedian = PointsOf(svg, "polyline", "#0000aa");
  ASSERT_EQ(blueMedian.size(), 10U);
  EXPECT_EQ(blueMedian[9], "930.0,346.0") << "6 ants in every run";

  // Survival: species 1 lives on in two of three runs from turn 5 on, species 2 in all.
  const std::size_t survival = svg.find(">runs in which the species still lives<");
  EXPECT_EQ(PointsOf(svg, "polyline", "#aa0000", survival),
            (std::vector<std::string>{"80.0,480.0", "457.8,480.0", "457.8,530.0", "930.0,530.0"}));
  EXPECT_EQ(PointsOf(svg, "polyline", "#0000aa", survival),
            (std::vector<std::string>{"80.0,480.0", "930.0,480.0"}));
}

// Past the last sample no run has an ant left: both lines go to zero and stay there to the end
// of the axis, and the survival curves drop to zero.
TEST(EnsembleChart, RunsAtZeroAfterTheLastAnt) {
  Ensemble ensemble(1);
  std::vector<LogSummary> runs;
  for (std::uint32_t run = 0; run < 2; ++run) {
    RunSamples samples(1);
    LogSummary summary;
    for (std::uint64_t turn = 1; turn <= 400; ++turn) {
      TurnStats stats{.turn = turn, .species = {}};
      if (turn <= 100 + run * 100) stats.species[0].living = stats.species[1].living = 5;
      if (stats.species[0].living > 0) AddTurn(samples, stats);
      AddTurn(summary, stats);
    }
    ensemble.Add(samples);
    runs.push_back(summary);
  }
  const ChartSpan span = SpanOf(runs);
  ASSERT_EQ(span.lastTurn, 210U);
  const std::string svg = RenderEnsembleChart(ensemble, runs, span);
  const std::vector<std::string> median = PointsOf(svg, "polyline", "#0000aa");
  ASSERT_EQ(median.size(), 202U) << "200 samples, then turn 201 and the end of the axis";
  EXPECT_TRUE(median[199].ends_with(",250.0")) << "2.5, the median of 0 and 5, in turn 200";
  EXPECT_TRUE(median[200].ends_with(",410.0"));
  EXPECT_TRUE(median[201].starts_with("930.0,"));
  EXPECT_TRUE(median[201].ends_with(",410.0"));
  const std::size_t survival = svg.find(">runs in which the species still lives<");
  EXPECT_EQ(PointsOf(svg, "polyline", "#0000aa", survival).back(), "930.0,630.0");
}

TEST(EnsembleChart, SaysWhenThereIsNothingToDraw) {
  const std::vector<LogSummary> empty(3);
  const std::string svg = RenderEnsembleChart(Ensemble(1), empty, SpanOf(empty));
  EXPECT_NE(svg.find(">no complete turn in these logs<"), std::string::npos);
  EXPECT_EQ(svg.find("<polyline"), std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

}  // namespace
