/*
 * Draws many runs as one SVG string with two stacked panels: living ants above, the share of runs
 * in which a species survives below. RenderEnsembleChart first checks that the logs reach the
 * span. The living panel then turns the ensemble's histograms into one Spread list per species,
 * and its axis height, bands and medians all come from those lists. The survival panel needs only
 * the run summaries. The drawing helpers append to one string, so the order of calls is the order
 * of painting: later shapes cover earlier ones.
 */
#include "stats/ensemble_chart.h"

#include <algorithm>
#include <array>

#include "stats/survival.h"
#include "stats/svg_parts.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 760;
// Both plots have the same left and right, so a turn has the same x in both panels. The gap of 70
// pixels between them holds the lower panel's title, at y 470.
constexpr PlotArea kLivingPlot = {.left = 80, .right = 930, .top = 90, .bottom = 410};
constexpr PlotArea kSurvivalPlot = {.left = 80, .right = 930, .top = 480, .bottom = 630};
// The living panel's title spells out the 10th and 90th percentile, so its text has to change
// along with these two.
constexpr double kLowQuantile = 0.1;
constexpr double kHighQuantile = 0.9;
// Light enough that the median lines and the other species' band show through.
constexpr std::string_view kBandOpacity = "0.25";

// One species' median and band at one turn.
struct Spread {
  std::uint64_t turn;
  double low;
  double median;
  double high;
};

// How many runs reached each turn: the turns of every log, sorted.
class RunsReached {
 public:
  explicit RunsReached(const std::vector<LogSummary>& runs) {
    for (const LogSummary& run : runs) turns_.push_back(run.turns);
    std::sort(turns_.begin(), turns_.end());
  }
  // Counts the runs of at least `turn` turns, which needs the ascending order made in the
  // constructor. For lengths 5, 10 and 10, At(5) is 3, At(6) is 2 and At(11) is 0.
  std::uint64_t At(std::uint64_t turn) const {
    return static_cast<std::uint64_t>(turns_.end() -
                                      std::lower_bound(turns_.begin(), turns_.end(), turn));
  }

 private:
  std::vector<std::uint64_t> turns_;
};

// Every sampled turn in the span, then zero at the next sampled turn and at the end: past its
// last sample no run has an ant left.
std::vector<Spread> SpreadOf(const Ensemble& ensemble, const RunsReached& reached,
                             std::uint64_t tailEnd, std::size_t species) {
  std::vector<Spread> spread;
  const std::vector<Ensemble::Sample>& samples = ensemble.Samples();
  for (std::size_t i = 0; i < samples.size() && ensemble.TurnOf(i) <= tailEnd; ++i) {
    // Quantile counts runs that reached the turn without a value in the histogram as zeros. A run
    // whose ants died out thus pulls the figures down, while a log that ended earlier has no say.
    const std::uint64_t runs = reached.At(ensemble.TurnOf(i));
    const LivingHistogram& living = samples[i].living[species];
    // For 10, 20 and 30 ants the low quantile lies at rank 0.2 and gives 12, the high one at rank
    // 1.8 and gives 28.
    spread.push_back({ensemble.TurnOf(i), living.Quantile(runs, kLowQuantile),
                      living.Quantile(runs, 0.5), living.Quantile(runs, kHighQuantile)});
  }
  const std::uint64_t next = ensemble.TurnOf(samples.size());
  for (const std::uint64_t turn : {next, tailEnd}) {
    // Keeps the turns rising, without duplicates, and within tailEnd. With 200 samples one turn
    // apart and tailEnd 210, zeros go in at 201 and 210; with 10 samples and tailEnd 10, nothing
    // is added.
    if (turn <= tailEnd && (spread.empty() || spread.back().turn < turn)) {
      spread.push_back({turn, 0, 0, 0});
    }
  }
  return spread;
}

// The highest upper edge over both species, so that one scale covers both bands; 0 when there are
// no points.
double Peak(const std::array<std::vector<Spread>, 2>& spreads) {
  double peak = 0;
  for (const std::vector<Spread>& spread : spreads) {
    for (const Spread& at : spread) peak = std::max(peak, at.high);
  }
  return peak;
}

void AppendBand(const std::vector<Spread>& spread, const Axes& axes, std::size_t species,
                std::string& out) {
  std::vector<Point> outline;
  for (const Spread& at : spread) outline.push_back({axes.X(at.turn), axes.Y(at.high)});
  // Going back along the lower edge closes the outline without crossing it: 10 turns give 20
  // points, the first and the last both at the first turn.
  for (auto at = spread.rbegin(); at != spread.rend(); ++at) {
    outline.push_back({axes.X(at->turn), axes.Y(at->low)});
  }
  out += "<polygon stroke=\"none\" fill-opacity=\"";
  out += kBandOpacity;
  out += "\" fill=\"";
  out += kSpeciesColour[species];
  out += "\" points=\"";
  AppendPoints(outline, out);
  out += "\"/>\n";
}

void AppendPolyline(const std::vector<Point>& points, std::size_t species, std::string& out) {
  out += "<polyline fill=\"none\" stroke-linejoin=\"round\" stroke-width=\"2\" stroke=\"";
  out += kSpeciesColour[species];
  out += "\" points=\"";
  AppendPoints(points, out);
  out += "\"/>\n";
}

void AppendMedian(const std::vector<Spread>& spread, const Axes& axes, std::size_t species,
                  std::string& out) {
  std::vector<Point> points;
  for (const Spread& at : spread) points.push_back({axes.X(at.turn), axes.Y(at.median)});
  AppendPolyline(points, species, out);
}

// A step line from the left edge to `end`: level between the turns where some run lost the
// species, dropping at each.
void AppendSurvival(const std::vector<SurvivalStep>& curve, const Axes& axes, std::uint64_t end,
                    std::size_t species, std::string& out) {
  // Holds until a step changes it, so an empty curve becomes a level line at 100 %.
  double share = 1;
  auto step = curve.begin();
  // Steps at or before the left edge only set the starting height.
  for (; step != curve.end() && step->turn <= axes.firstTurn; ++step) share = step->share;
  std::vector<Point> points = {{axes.X(axes.firstTurn), axes.Y(share * 100)}};
  for (; step != curve.end() && step->turn <= end; ++step) {
    // Two points with the same x make the drop vertical. A step to 2/3 falls from y 480 to 530, a
    // third of the plot's 150 pixels.
    points.push_back({axes.X(step->turn), axes.Y(share * 100)});
    share = step->share;
    points.push_back({axes.X(step->turn), axes.Y(share * 100)});
  }
  points.push_back({axes.X(end), axes.Y(share * 100)});
  AppendPolyline(points, species, out);
}

void AppendPanelTitle(const PlotArea& area, std::string_view title, std::string& out) {
  AppendText(area.left, area.top - 10, "fill=\"#444444\"", title, out);
}

void AppendLegend(std::string& out) {
  const double y = kHeight - 25;
  // The first entry starts at (960 - 280) / 2 = 340, the second at 500.
  double x = (kWidth - 280) / 2.0;
  for (std::size_t s = 0; s < 2; ++s) {
    std::string band = "<rect x=\"";
    AppendNumber(x, band);
    band += "\" y=\"";
    AppendNumber(y - 12, band);
    band += "\" width=\"30\" height=\"16\" fill-opacity=\"";
    band += kBandOpacity;
    band += "\" fill=\"";
    band += kSpeciesColour[s];
    band += "\"/>\n";
    out += band;
    std::string stroke = "stroke-width=\"2\" stroke=\"";
    stroke += kSpeciesColour[s];
    stroke += '"';
    AppendLegendEntry(x, y, s, stroke, out);
    x += 160;
  }
}

void AppendLivingPanel(const Ensemble& ensemble, const RunsReached& reached, const ChartSpan& span,
                       std::string& out) {
  const std::uint64_t tailEnd = std::min(span.longestLog, span.lastTurn);
  const std::array<std::vector<Spread>, 2> spreads = {SpreadOf(ensemble, reached, tailEnd, 0),
                                                      SpreadOf(ensemble, reached, tailEnd, 1)};
  // The axis depends on both species, so both lists must be complete before anything is drawn. A
  // peak of 28 gives an axis that ends at 30.
  const Axes axes = TurnAxes(kLivingPlot, span.firstTurn, span.lastTurn, Peak(spreads));
  AppendPanelTitle(kLivingPlot, "median of the runs, shaded from the 10th to the 90th percentile",
                   out);
  AppendAxes(axes, "living ants", "", "", out);
  // Both bands come before either median, so that no band tints a line.
  for (std::size_t s = 0; s < 2; ++s) AppendBand(spreads[s], axes, s, out);
  for (std::size_t s = 0; s < 2; ++s) AppendMedian(spreads[s], axes, s, out);
}

void AppendSurvivalPanel(const std::vector<LogSummary>& runs, const ChartSpan& span,
                         std::string& out) {
  Axes axes = TurnAxes(kSurvivalPlot, span.firstTurn, span.lastTurn, 100);
  // Must be set before AppendAxes uses it. The axis is in percent, which is why AppendSurvival
  // multiplies its shares by 100.
  axes.valueStep = 25;
  AppendPanelTitle(kSurvivalPlot, "runs in which the species still lives", out);
  AppendAxes(axes, "runs", " %", "turn", out);
  const std::uint64_t end = std::min(span.longestLog, span.lastTurn);
  for (std::size_t s = 0; s < 2; ++s) AppendSurvival(SurvivalCurve(runs, s), axes, end, s, out);
}

}  // namespace

std::string RenderEnsembleChart(const Ensemble& ensemble, const std::vector<LogSummary>& runs,
                                const ChartSpan& span) {
  std::string out;
  AppendSvgStart(kWidth, kHeight, out);
  AppendTitles(kWidth, kLivingTitle, DescribeSpan(span), out);
  // When even the longest log ends before the left edge, a message at y (90 + 630) / 2 = 360
  // replaces both panels; the title and legend are still drawn.
  if (span.longestLog < span.firstTurn) {
    const char* what = span.longestLog == 0 ? "no complete turn in these logs"
                                            : "the logs end before the first turn shown";
    AppendText(kWidth / 2.0, (kLivingPlot.top + kSurvivalPlot.bottom) / 2,
               "text-anchor=\"middle\" fill=\"#444444\"", what, out);
  } else {
    const RunsReached reached(runs);
    AppendLivingPanel(ensemble, reached, span, out);
    AppendSurvivalPanel(runs, span, out);
  }
  AppendLegend(out);
  out += "</svg>\n";
  return out;
}
