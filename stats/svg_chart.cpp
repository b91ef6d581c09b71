#include "stats/svg_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 560;
constexpr double kPlotLeft = 80;
constexpr double kPlotRight = 930;
constexpr double kPlotTop = 70;
constexpr double kPlotBottom = 450;
constexpr std::uint64_t kMaxTicks = 10;
// Below this many turns every turn gets a dot, so that a short run still reads as points.
constexpr std::uint64_t kMaxTurnsWithDots = 100;
// The colours of the simulation's screen palette for species 1 and 2.
constexpr std::array<std::string_view, 2> kSpeciesColour = {"#aa0000", "#0000aa"};
constexpr std::array<std::string_view, 2> kSpeciesName = {"species 1", "species 2"};
// Species 1 is drawn first and wider, so that where both populations are equal (both died out,
// say) its line still shows as a red border around the blue one.
constexpr std::array<std::string_view, 2> kLineWidth = {"4", "2"};
constexpr std::array<std::string_view, 2> kDotRadius = {"4.5", "3"};

struct Scale {
  std::uint64_t lastTurn;  // the turn at the right edge, at least 2
  std::uint64_t topLiving;
  std::uint64_t turnStep;
  std::uint64_t livingStep;
};

struct Point {
  double x;
  double y;
};

void AppendNumber(double value, std::string& out) {
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  out.append(digits, result.ptr);
}

void AppendInteger(std::uint64_t value, std::string& out) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendEscaped(std::string_view text, std::string& out) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
}

// The smallest of 1, 2, 5, 10, 20, 50, ... that cuts `span` into at most kMaxTicks steps.
std::uint64_t TickStep(std::uint64_t span) {
  std::uint64_t decade = 1;
  for (;;) {
    for (const std::uint64_t factor : std::array<std::uint64_t, 3>{1, 2, 5}) {
      if (span <= decade * factor * kMaxTicks) return decade * factor;
    }
    decade *= 10;
  }
}

std::uint32_t PeakLiving(const PopulationSeries& series) {
  std::uint32_t peak = 0;
  for (std::size_t i = 0; i < series.bucketCount; ++i) {
    for (const PopulationExtreme& highest : series.buckets[i].highest) {
      peak = std::max(peak, highest.living);
    }
  }
  return peak;
}

Scale ChooseScale(const PopulationSeries& series) {
  Scale scale{};
  scale.lastTurn = std::max<std::uint64_t>(series.lastTurn, 2);
  scale.turnStep = TickStep(scale.lastTurn - 1);
  const std::uint64_t peak = std::max<std::uint32_t>(PeakLiving(series), 1);
  scale.livingStep = TickStep(peak);
  scale.topLiving = (peak + scale.livingStep - 1) / scale.livingStep * scale.livingStep;
  return scale;
}

double TurnX(const Scale& scale, std::uint64_t turn) {
  return kPlotLeft + static_cast<double>(turn - 1) / static_cast<double>(scale.lastTurn - 1) *
                         (kPlotRight - kPlotLeft);
}

double LivingY(const Scale& scale, std::uint64_t living) {
  return kPlotBottom - static_cast<double>(living) / static_cast<double>(scale.topLiving) *
                           (kPlotBottom - kPlotTop);
}

void AppendText(double x, double y, std::string_view attributes, std::string_view text,
                std::string& out) {
  out += "<text x=\"";
  AppendNumber(x, out);
  out += "\" y=\"";
  AppendNumber(y, out);
  out += "\" ";
  out += attributes;
  out += '>';
  AppendEscaped(text, out);
  out += "</text>\n";
}

void AppendLine(Point from, Point to, std::string_view attributes, std::string& out) {
  out += "<line x1=\"";
  AppendNumber(from.x, out);
  out += "\" y1=\"";
  AppendNumber(from.y, out);
  out += "\" x2=\"";
  AppendNumber(to.x, out);
  out += "\" y2=\"";
  AppendNumber(to.y, out);
  out += "\" ";
  out += attributes;
  out += "/>\n";
}

void AppendTurnTicks(const Scale& scale, std::string& out) {
  for (std::uint64_t turn = scale.turnStep; turn <= scale.lastTurn; turn += scale.turnStep) {
    const double x = TurnX(scale, turn);
    AppendLine({x, kPlotTop}, {x, kPlotBottom}, "stroke=\"#dddddd\"", out);
    AppendLine({x, kPlotBottom}, {x, kPlotBottom + 5}, "stroke=\"black\"", out);
    std::string label;
    AppendInteger(turn, label);
    AppendText(x, kPlotBottom + 20, "text-anchor=\"middle\"", label, out);
  }
  AppendText((kPlotLeft + kPlotRight) / 2, kPlotBottom + 45, "text-anchor=\"middle\"", "turn", out);
}

void AppendLivingTicks(const Scale& scale, std::string& out) {
  for (std::uint64_t living = 0; living <= scale.topLiving; living += scale.livingStep) {
    const double y = LivingY(scale, living);
    AppendLine({kPlotLeft, y}, {kPlotRight, y}, "stroke=\"#dddddd\"", out);
    AppendLine({kPlotLeft - 5, y}, {kPlotLeft, y}, "stroke=\"black\"", out);
    std::string label;
    AppendInteger(living, label);
    AppendText(kPlotLeft - 9, y + 4, "text-anchor=\"end\"", label, out);
  }
  const double middle = (kPlotTop + kPlotBottom) / 2;
  std::string rotate = "text-anchor=\"middle\" transform=\"rotate(-90 24 ";
  AppendNumber(middle, rotate);
  rotate += ")\"";
  AppendText(24, middle, rotate, "living ants", out);
}

void AppendAxes(const Scale& scale, std::string& out) {
  AppendTurnTicks(scale, out);
  AppendLivingTicks(scale, out);
  AppendLine({kPlotLeft, kPlotTop}, {kPlotLeft, kPlotBottom}, "stroke=\"black\"", out);
  AppendLine({kPlotLeft, kPlotBottom}, {kPlotRight, kPlotBottom}, "stroke=\"black\"", out);
}

// Each bucket's two extremes in the order of their turns, so the line runs forward in time.
std::vector<Point> SpeciesPoints(const PopulationSeries& series, const Scale& scale,
                                 std::size_t species) {
  std::vector<Point> points;
  points.reserve(series.bucketCount * 2);
  for (std::size_t i = 0; i < series.bucketCount; ++i) {
    PopulationExtreme first = series.buckets[i].lowest[species];
    PopulationExtreme second = series.buckets[i].highest[species];
    if (second.turn < first.turn) std::swap(first, second);
    points.push_back({TurnX(scale, first.turn), LivingY(scale, first.living)});
    if (second.turn != first.turn) {
      points.push_back({TurnX(scale, second.turn), LivingY(scale, second.living)});
    }
  }
  return points;
}

void AppendSpeciesLine(const std::vector<Point>& points, std::size_t species, bool withDots,
                       std::string& out) {
  out += "<polyline fill=\"none\" stroke-linejoin=\"round\" stroke-width=\"";
  out += kLineWidth[species];
  out += "\" stroke=\"";
  out += kSpeciesColour[species];
  out += "\" points=\"";
  for (const Point& point : points) {
    AppendNumber(point.x, out);
    out += ',';
    AppendNumber(point.y, out);
    out += ' ';
  }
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
    AppendLine({x, y - 4}, {x + 30, y - 4}, stroke, out);
    AppendText(x + 38, y, "", kSpeciesName[s], out);
    x += 160;
  }
}

void AppendTitle(const PopulationSeries& series, std::string_view logName, std::string& out) {
  AppendText(kWidth / 2.0, 30, "text-anchor=\"middle\" font-size=\"20\"",
             "Tarvolin: living ants of each species per turn", out);
  std::string subtitle(logName);
  subtitle += ", ";
  AppendInteger(series.lastTurn, subtitle);
  subtitle += series.lastTurn == 1 ? " turn" : " turns";
  AppendText(kWidth / 2.0, 52, "text-anchor=\"middle\" fill=\"#444444\"", subtitle, out);
}

void AppendSvgStart(std::string& out) {
  std::string size = "width=\"";
  AppendInteger(kWidth, size);
  size += "\" height=\"";
  AppendInteger(kHeight, size);
  size += '"';
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  out += size;
  out += " font-family=\"sans-serif\" font-size=\"13\">\n<rect ";
  out += size;
  out += " fill=\"white\"/>\n";
}

void AppendSpeciesLines(const PopulationSeries& series, const Scale& scale, std::string& out) {
  if (series.bucketCount == 0) {
    AppendText((kPlotLeft + kPlotRight) / 2, (kPlotTop + kPlotBottom) / 2,
               "text-anchor=\"middle\" fill=\"#444444\"", "no complete turn in this log", out);
    return;
  }
  const bool withDots = series.lastTurn <= kMaxTurnsWithDots;
  for (std::size_t s = 0; s < 2; ++s) {
    AppendSpeciesLine(SpeciesPoints(series, scale, s), s, withDots, out);
  }
}

}  // namespace

std::string RenderPopulationChart(const PopulationSeries& series, std::string_view logName) {
  const Scale scale = ChooseScale(series);
  std::string out;
  AppendSvgStart(out);
  AppendTitle(series, logName, out);
  AppendAxes(scale, out);
  AppendSpeciesLines(series, scale, out);
  AppendLegend(out);
  out += "</svg>\n";
  return out;
}
