#include "stats/svg_chart.h"

#include <algorithm>
#include <array>
#include <vector>

#include "console/shown_name.h"
#include "stats/svg_parts.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 560;
constexpr PlotArea kPlot = {.left = 80, .right = 930, .top = 70, .bottom = 450};
// Up to this many turns shown every turn gets a dot, so that a short run still reads as points.
constexpr std::uint64_t kMaxTurnsWithDots = 100;
// Species 1 is drawn first and wider, so that where both populations are equal (both died out,
// say) its line still shows as a red border around the blue one.
constexpr std::array<std::string_view, 2> kLineWidth = {"4", "2"};
constexpr std::array<std::string_view, 2> kDotRadius = {"4.5", "3"};

std::uint32_t PeakLiving(const PopulationSeries& series) {
  std::uint32_t peak = 0;
  for (std::size_t i = 0; i < series.bucketCount; ++i) {
    for (const PopulationExtreme& highest : series.buckets[i].highest) {
      peak = std::max(peak, highest.living);
    }
  }
  return peak;
}

// The dead tail at zero: turn by turn when every turn gets a dot, else its first and last turn.
void AppendTail(const Axes& axes, std::uint64_t tailStart, std::uint64_t tailEnd, bool everyTurn,
                std::vector<Point>& points) {
  if (tailStart > tailEnd) return;
  if (!everyTurn) {
    points.push_back({axes.X(tailStart), axes.Y(0)});
    if (tailEnd != tailStart) points.push_back({axes.X(tailEnd), axes.Y(0)});
    return;
  }
  for (std::uint64_t turn = tailStart; turn <= tailEnd; ++turn) {
    points.push_back({axes.X(turn), axes.Y(0)});
  }
}

// Each bucket's two extremes in the order of their turns, so the line runs forward in time; then
// the dead tail up to `tailEnd`.
std::vector<Point> SpeciesPoints(const PopulationSeries& series, const Axes& axes,
                                 std::uint64_t tailEnd, bool everyTurn, std::size_t species) {
  std::vector<Point> points;
  points.reserve(series.bucketCount * 2 + 2);
  for (std::size_t i = 0; i < series.bucketCount; ++i) {
    PopulationExtreme first = series.buckets[i].lowest[species];
    PopulationExtreme second = series.buckets[i].highest[species];
    if (second.turn < first.turn) std::swap(first, second);
    points.push_back({axes.X(first.turn), axes.Y(first.living)});
    if (second.turn != first.turn) {
      points.push_back({axes.X(second.turn), axes.Y(second.living)});
    }
  }
  const std::uint64_t tailStart = series.bucketCount > 0 ? series.lastTurn + 1 : axes.firstTurn;
  AppendTail(axes, tailStart, tailEnd, everyTurn, points);
  return points;
}

void AppendSpeciesLine(const std::vector<Point>& points, std::size_t species, bool withDots,
                       std::string& out) {
  out += "<polyline fill=\"none\" stroke-linejoin=\"round\" stroke-width=\"";
  out += kLineWidth[species];
  out += "\" stroke=\"";
  out += kSpeciesColour[species];
  out += "\" points=\"";
  AppendPoints(points, out);
  out += "\"/>\n";
  if (!withDots) return;
  for (const Point& point : points) {
    out += "<circle r=\"";
    out += kDotRadius[species];
    out += "\" cx=\"";
    AppendNumber(point.x, out);
    out += "\" cy=\"";
    AppendNumber(point.y, out);
    out += "\" fill=\"";
    out += kSpeciesColour[species];
    out += "\"/>\n";
  }
}

void AppendLegend(std::string& out) {
  const double y = kHeight - 25;
  double x = (kWidth - 280) / 2.0;
  for (std::size_t s = 0; s < 2; ++s) {
    std::string stroke = "stroke-width=\"";
    stroke += kLineWidth[s];
    stroke += "\" stroke=\"";
    stroke += kSpeciesColour[s];
    stroke += '"';
    AppendLegendEntry(x, y, s, stroke, out);
    x += 160;
  }
}

void AppendSpeciesLines(const PopulationSeries& series, const ChartSpan& span, const Axes& axes,
                        std::string& out) {
  if (span.longestLog < span.firstTurn) {
    const char* what = span.longestLog == 0 ? "no complete turn in this log"
                                            : "the log ends before the first turn shown";
    AppendText((kPlot.left + kPlot.right) / 2, (kPlot.top + kPlot.bottom) / 2,
               "text-anchor=\"middle\" fill=\"#444444\"", what, out);
    return;
  }
  const std::uint64_t tailEnd = std::min(span.longestLog, axes.lastTurn);
  const bool withDots = axes.lastTurn - axes.firstTurn < kMaxTurnsWithDots;
  for (std::size_t s = 0; s < 2; ++s) {
    AppendSpeciesLine(SpeciesPoints(series, axes, tailEnd, withDots, s), s, withDots, out);
  }
}

}  // namespace

std::string RenderPopulationChart(const PopulationSeries& series, const ChartSpan& span,
                                  std::string_view logName) {
  const Axes axes = TurnAxes(kPlot, span.firstTurn, span.lastTurn, PeakLiving(series));
  std::string out;
  AppendSvgStart(kWidth, kHeight, out);
  AppendTitles(kWidth, console::ShownName(logName) + ": " + DescribeSpan(span), out);
  AppendAxes(axes, "living ants", "", true, out);
  AppendSpeciesLines(series, span, axes, out);
  AppendLegend(out);
  out += "</svg>\n";
  return out;
}
