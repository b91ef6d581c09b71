/*
 * Draws a sweep as one SVG picture with two plots and a legend. LinesOf first pools the points
 * into lines, keyed by the second rule's value, whose points are keyed by the first's. Each panel
 * then finds its highest figure, builds axes that reach it, and draws the frame and the lines over
 * it. Both panels and the legend walk the same ordered map and count its lines from 0, which is
 * what gives a line the same dashes and marks in all three.
 */
#include "stats/sweep_chart.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "stats/svg_parts.h"
#include "stats/sweep_table.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 760;
// Both plots share their left and right edges, so a value of the first rule has the same x in each
// and the axis is named under the lower one alone.
constexpr PlotArea kSharePlot = {.left = 80, .right = 760, .top = 90, .bottom = 370};
constexpr PlotArea kTurnPlot = {.left = 80, .right = 760, .top = 440, .bottom = 650};
constexpr double kLegendLeft = 790;
constexpr double kLegendLineHeight = 22;
// Light enough that several bands and the lines over them show through.
constexpr std::string_view kBandOpacity = "0.15";
constexpr std::string_view kLegendColour = "#444444";
constexpr std::array<std::string_view, 4> kDashes = {"", "9 5", "2 4", "9 4 2 4"};
enum class Mark { kCircle, kSquare, kTriangle, kDiamond };
constexpr std::array<Mark, 4> kMarks = {Mark::kCircle, Mark::kSquare, Mark::kTriangle,
                                        Mark::kDiamond};
constexpr double kMarkRadius = 3.5;

// The runs at one value of the first rule on one line, taken together over the later rules.
struct Pooled {
  std::uint64_t runs = 0;
  std::array<std::uint64_t, 2> survived{};  // runs whose outcome is the species' own or both
  // Must be sorted before a rank is taken; LinesOf does so once all points are in.
  std::array<std::vector<std::uint64_t>, 2> lastTurns;
};

// The points of one line by the first rule's value.
using Line = std::map<std::uint64_t, Pooled>;
// The lines by the second rule's value; one line of no value when only one rule is varied.
using Lines = std::map<std::optional<std::uint64_t>, Line>;

struct Style {
  std::string_view dashes;
  Mark mark;
};

Style StyleOf(std::size_t line) {
  return {kDashes[line % kDashes.size()], kMarks[line / kDashes.size() % kMarks.size()]};
}

Lines LinesOf(const Sweep& sweep) {
  Lines lines;
  for (const auto& [values, point] : sweep.points) {
    // With a single rule every point gets the empty key, and so falls on one line.
    const std::optional<std::uint64_t> key =
        values.size() > 1 ? std::optional(values[1]) : std::nullopt;
    Pooled& pooled = lines[key][values[0]];
    pooled.runs += point.runs;
    // Outcome 2 counts for both species, so their two shares can add up to more than 100 %.
    pooled.survived[0] += point.outcomes[0] + point.outcomes[2];
    pooled.survived[1] += point.outcomes[1] + point.outcomes[2];
    for (std::size_t s = 0; s < 2; ++s) {
      pooled.lastTurns[s].insert(pooled.lastTurns[s].end(), point.lastTurns[s].begin(),
                                 point.lastTurns[s].end());
    }
  }
  // Joining lists that are each sorted does not give a sorted one: 40 60 followed by 30 50 must
  // become 30 40 50 60 for the median to be right.
  for (auto& [key, line] : lines) {
    for (auto& [x, pooled] : line) {
      for (std::vector<std::uint64_t>& turns : pooled.lastTurns) {
        std::sort(turns.begin(), turns.end());
      }
    }
  }
  return lines;
}

double Share(std::uint64_t count, std::uint64_t runs) {
  return runs == 0 ? 0 : static_cast<double>(count) / static_cast<double>(runs);
}

void AppendMark(Mark mark, Point at, std::string_view colour, std::string& out) {
  const double r = kMarkRadius;
  std::vector<Point> corners;
  switch (mark) {
    case Mark::kCircle:
      out += "<circle cx=\"";
      AppendNumber(at.x, out);
      out += "\" cy=\"";
      AppendNumber(at.y, out);
      // The radius is spelled out here and has to be kept equal to kMarkRadius.
      out += "\" r=\"3.5\" fill=\"";
      out += colour;
      out += "\"/>\n";
      // A circle is a complete element of its own; the other marks only set corners for the
      // polygon written below.
      return;
    case Mark::kSquare:
      corners = {
          {at.x - r, at.y - r}, {at.x + r, at.y - r}, {at.x + r, at.y + r}, {at.x - r, at.y + r}};
      break;
    case Mark::kTriangle:
      corners = {{at.x, at.y - r - 1}, {at.x + r + 0.5, at.y + r}, {at.x - r - 0.5, at.y + r}};
      break;
    // Pointed marks reach further than the radius to look about as large as the others: a diamond
    // reaching 3.5 would cover 24.5 square units, one reaching 4.5 covers 40.5, and the square
    // covers 49.
    case Mark::kDiamond:
      corners = {
          {at.x, at.y - r - 1}, {at.x + r + 1, at.y}, {at.x, at.y + r + 1}, {at.x - r - 1, at.y}};
      break;
  }
  out += "<polygon fill=\"";
  out += colour;
  out += "\" points=\"";
  AppendPoints(corners, out);
  out += "\"/>\n";
}

void AppendStyledLine(const std::vector<Point>& points, Style style, std::string_view colour,
                      std::string& out) {
  out += "<polyline fill=\"none\" stroke-linejoin=\"round\" stroke-width=\"2\"";
  if (!style.dashes.empty()) {
    out += " stroke-dasharray=\"";
    out += style.dashes;
    out += '"';
  }
  // The test finds lines by a stroke directly followed by points, so these two attributes must
  // stay neighbours in this order.
  out += " stroke=\"";
  out += colour;
  out += "\" points=\"";
  AppendPoints(points, out);
  out += "\"/>\n";
  // Marks come after the line to lie on top of it. With a single point the line has no length, and
  // the mark is what shows.
  for (const Point& point : points) AppendMark(style.mark, point, colour, out);
}

void AppendBand(const std::vector<Point>& high, const std::vector<Point>& low,
                std::string_view colour, std::string& out) {
  std::vector<Point> outline = high;
  // Goes along the high bounds and back along the low ones in reverse; in the same direction the
  // outline would cross itself. Bounds of 15 to 85 % and 51 to 100 % are visited as 85, 100, 51,
  // 15.
  outline.insert(outline.end(), low.rbegin(), low.rend());
  out += "<polygon stroke=\"none\" fill-opacity=\"";
  out += kBandOpacity;
  out += "\" fill=\"";
  out += colour;
  out += "\" points=\"";
  AppendPoints(outline, out);
  out += "\"/>\n";
}

void AppendShareLine(const Line& line, const Axes& axes, Style style, std::size_t species,
                     std::string& out) {
  std::vector<Point> share;
  std::vector<Point> low;
  std::vector<Point> high;
  for (const auto& [x, pooled] : line) {
    const ShareInterval interval = WilsonInterval(pooled.survived[species], pooled.runs);
    // Shares and bounds are fractions while the axis counts in percent: 2 of 4 runs gives 0.5,
    // drawn at 50.
    share.push_back({axes.X(x), axes.Y(100 * Share(pooled.survived[species], pooled.runs))});
    low.push_back({axes.X(x), axes.Y(100 * interval.low)});
    high.push_back({axes.X(x), axes.Y(100 * interval.high)});
  }
  // The band goes first so that it does not tint the line and its marks.
  AppendBand(high, low, kSpeciesColour[species], out);
  AppendStyledLine(share, style, kSpeciesColour[species], out);
}

void AppendMedianLine(const Line& line, const Axes& axes, Style style, std::size_t species,
                      std::string& out) {
  std::vector<Point> medians;
  for (const auto& [x, pooled] : line) {
    // Takes a value that occurs in the list, not a mean of two: 60 60 100 100 gives 60, not 80.
    const auto median = static_cast<double>(NearestRank(pooled.lastTurns[species], 0.5));
    medians.push_back({axes.X(x), axes.Y(median)});
  }
  AppendStyledLine(medians, style, kSpeciesColour[species], out);
}

void AppendPanelTitle(const PlotArea& area, std::string_view title, std::string& out) {
  AppendText(area.left, area.top - 10, "fill=\"#444444\"", title, out);
}

// The highest `figure` of either species at any point of any line.
template <typename Figure>
double Highest(const Lines& lines, Figure figure) {
  // Figures are expected to be 0 or more. A peak that stays 0 still gives a usable axis, since
  // TurnAxes raises it to 1.
  double peak = 0;
  for (const auto& [key, line] : lines) {
    for (const auto& [x, pooled] : line) {
      for (std::size_t s = 0; s < 2; ++s) peak = std::max(peak, figure(pooled, s));
    }
  }
  return peak;
}

Axes ValueAxes(PlotArea area, const Sweep& sweep, double peak) {
  // Needs at least one point, and takes the first key as the smallest, so the points must be
  // ordered by the first rule's value.
  const std::uint64_t first = sweep.points.begin()->first[0];
  std::uint64_t last = first;
  for (const auto& [values, point] : sweep.points) last = std::max(last, values[0]);
  return TurnAxes(area, first, last, peak);
}

void AppendSharePanel(const Lines& lines, const Sweep& sweep, std::string& out) {
  // Up to the highest bound drawn, not always to 100 %: the shares of a sweep are often small.
  const double peak = Highest(lines, [](const Pooled& pooled, std::size_t species) {
    return 100 * WilsonInterval(pooled.survived[species], pooled.runs).high;
  });
  const Axes axes = ValueAxes(kSharePlot, sweep, peak);
  AppendPanelTitle(kSharePlot, "runs in which the species lives to the end, 95 % interval shaded",
                   out);
  AppendAxes(axes, "runs", " %", "", out);
  std::size_t index = 0;
  for (const auto& [key, line] : lines) {
    // Both species of a line share its style and differ by colour, so the index moves on once per
    // line, not per species.
    for (std::size_t s = 0; s < 2; ++s) AppendShareLine(line, axes, StyleOf(index), s, out);
    ++index;
  }
}

void AppendTurnPanel(const Lines& lines, const Sweep& sweep, std::string& out) {
  const double peak = Highest(lines, [](const Pooled& pooled, std::size_t species) {
    return static_cast<double>(NearestRank(pooled.lastTurns[species], 0.5));
  });
  const Axes axes = ValueAxes(kTurnPlot, sweep, peak);
  AppendPanelTitle(kTurnPlot, "median of the species' last turn", out);
  AppendAxes(axes, "last turn", "", sweep.rules.front(), out);
  std::size_t index = 0;
  for (const auto& [key, line] : lines) {
    for (std::size_t s = 0; s < 2; ++s) AppendMedianLine(line, axes, StyleOf(index), s, out);
    ++index;
  }
}

// The species by colour, then, with two rules or more, each value of the second by its style.
void AppendLegend(const Lines& lines, const Sweep& sweep, std::string& out) {
  double y = kSharePlot.top + 10;
  for (std::size_t s = 0; s < 2; ++s) {
    std::string stroke = "stroke-width=\"2\" stroke=\"";
    stroke += kSpeciesColour[s];
    stroke += '"';
    AppendLegendEntry(kLegendLeft, y, s, stroke, out);
    y += kLegendLineHeight;
  }
  // With one rule the only line has an empty key, which the loop below must not dereference.
  if (sweep.rules.size() < 2) return;
  y += kLegendLineHeight / 2;
  AppendText(kLegendLeft, y, "", sweep.rules[1], out);
  std::size_t index = 0;
  for (const auto& [key, line] : lines) {
    y += kLegendLineHeight;
    // Entries start at y 177 and the limit is 738, so 26 fit, the last at 727. With 30 lines the
    // 27th row, at 749, reads "and 4 more".
    if (y > kHeight - kLegendLineHeight) {
      AppendText(kLegendLeft, y, "", "and " + std::to_string(lines.size() - index) + " more", out);
      return;
    }
    const Style style = StyleOf(index++);
    AppendStyledLine({{kLegendLeft, y - 4}, {kLegendLeft + 30, y - 4}}, style, kLegendColour, out);
    AppendText(kLegendLeft + 38, y, "", "= " + std::to_string(*key), out);
  }
}

std::string Subtitle(const Sweep& sweep) {
  std::uint64_t runs = 0;
  for (const auto& [values, point] : sweep.points) runs += point.runs;
  std::string text = std::to_string(runs) + (runs == 1 ? " run at " : " runs at ") +
                     std::to_string(sweep.points.size()) +
                     (sweep.points.size() == 1 ? " point" : " points");
  // The first two rules have the axis and the legend. Later rules c and d give "; taken together
  // over every c and d".
  for (std::size_t i = 2; i < sweep.rules.size(); ++i) {
    text += (i == 2 ? "; taken together over every " : " and ") + sweep.rules[i];
  }
  return text;
}

}  // namespace

std::string RenderSweepChart(const Sweep& sweep) {
  std::string out;
  AppendSvgStart(kWidth, kHeight, out);
  AppendTitles(kWidth, "Tarvolin: survival to the end against " + sweep.rules.front(),
               Subtitle(sweep), out);
  // Checked before any panel is drawn, because ValueAxes reads the first point.
  if (sweep.points.empty()) {
    AppendText(kWidth / 2.0, (kSharePlot.top + kTurnPlot.bottom) / 2,
               "text-anchor=\"middle\" fill=\"#444444\"", "no runs in this summary", out);
  } else {
    const Lines lines = LinesOf(sweep);
    AppendSharePanel(lines, sweep, out);
    AppendTurnPanel(lines, sweep, out);
    AppendLegend(lines, sweep, out);
  }
  out += "</svg>\n";
  return out;
}
