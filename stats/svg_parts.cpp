/*
 * Builds SVG text by appending elements to a string the caller owns. TurnAxes fixes the scale of a
 * plot, AppendAxes draws the frame from it, and data placed through the same Axes lines up with
 * the ticks. Text content is escaped on its way through AppendText, while attribute strings are
 * copied as they are, so callers must pass well-formed ones. SVG paints in document order:
 * AppendSvgStart comes first, later elements cover earlier ones, and the caller writes the closing
 * svg tag.
 */
#include "stats/svg_parts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr std::uint64_t kMaxTicks = 10;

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
        // XML 1.0 forbids most control characters, so they become '?'. Without the cast, bytes of
        // UTF-8 letters would be negative where char is signed and be replaced too.
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    }
  }
}

void AppendTurnTicks(const Axes& axes, std::string_view turnName, std::string& out) {
  const PlotArea& area = axes.area;
  // Rounds up to a multiple of the step to label round numbers: first turn 7 with step 5 gives (7
  // + 4) / 5 * 5 = 10.
  const std::uint64_t firstTick =
      (axes.firstTurn + axes.turnStep - 1) / axes.turnStep * axes.turnStep;
  for (std::uint64_t turn = firstTick; turn <= axes.lastTurn; turn += axes.turnStep) {
    const double x = axes.X(turn);
    AppendLine({x, area.top}, {x, area.bottom}, "stroke=\"#dddddd\"", out);
    AppendLine({x, area.bottom}, {x, area.bottom + 5}, "stroke=\"black\"", out);
    std::string label;
    AppendInteger(turn, label);
    AppendText(x, area.bottom + 20, "text-anchor=\"middle\"", label, out);
    // Leaves before the addition could wrap past 64 bits, after which the loop condition would
    // hold again.
    if (axes.lastTurn - turn < axes.turnStep) break;
  }
  if (!turnName.empty()) {
    AppendText((area.left + area.right) / 2, area.bottom + 45, "text-anchor=\"middle\"", turnName,
               out);
  }
}

void AppendValueTicks(const Axes& axes, std::string_view valueName, std::string_view valueUnit,
                      std::string& out) {
  const PlotArea& area = axes.area;
  // TurnAxes makes topValue a whole multiple of valueStep, so rounding just removes the error of
  // the division.
  const auto ticks = static_cast<int>(std::lround(axes.topValue / axes.valueStep));
  for (int tick = 0; tick <= ticks; ++tick) {
    const double value = tick * axes.valueStep;
    const double y = axes.Y(value);
    AppendLine({area.left, y}, {area.right, y}, "stroke=\"#dddddd\"", out);
    AppendLine({area.left - 5, y}, {area.left, y}, "stroke=\"black\"", out);
    std::string label;
    AppendInteger(static_cast<std::uint64_t>(std::llround(value)), label);
    label += valueUnit;
    AppendText(area.left - 9, y + 4, "text-anchor=\"end\"", label, out);
  }
  const double middle = (area.top + area.bottom) / 2;
  // The centre of rotation must be the point the text is anchored at below, or the name would
  // swing away from the axis.
  std::string rotate = "text-anchor=\"middle\" transform=\"rotate(-90 24 ";
  AppendNumber(middle, rotate);
  rotate += ")\"";
  AppendText(24, middle, rotate, valueName, out);
}

}  // namespace

// `turn` must not be below firstTurn, as the unsigned difference would wrap. Turn 10 of 0 to 40
// between x 80 and 760 lands at 80 + 0.25 * 680 = 250.
double Axes::X(std::uint64_t turn) const {
  return area.left + static_cast<double>(turn - firstTurn) /
                         static_cast<double>(lastTurn - firstTurn) * (area.right - area.left);
}

// SVG's y grows downwards, hence the subtraction: 50 of 100 between y 90 and 370 lands at 370 -
// 0.5 * 280 = 230.
double Axes::Y(double value) const {
  return area.bottom - value / topValue * (area.bottom - area.top);
}

std::uint64_t TickStep(std::uint64_t span) {
  std::uint64_t decade = 1;
  // Span 40 passes over 1 and 2, which reach 10 and 20, and takes 5, which reaches 50. Span 0
  // gives 1, so callers can divide by the step.
  for (;;) {
    for (const std::uint64_t factor : std::array<std::uint64_t, 3>{1, 2, 5}) {
      if (span <= decade * factor * kMaxTicks) return decade * factor;
    }
    decade *= 10;
  }
}

Axes TurnAxes(PlotArea area, std::uint64_t firstTurn, std::uint64_t lastTurn, double peak) {
  Axes axes{};
  axes.area = area;
  axes.firstTurn = firstTurn;
  axes.lastTurn = std::max(lastTurn, firstTurn + 1);
  axes.turnStep = TickStep(axes.lastTurn - axes.firstTurn);
  // The floor of 1 keeps topValue above zero, by which Y divides. Peak 85 gives step 10 and
  // topValue (85 + 9) / 10 * 10 = 90.
  const auto top = static_cast<std::uint64_t>(std::ceil(std::max(peak, 1.0)));
  const std::uint64_t valueStep = TickStep(top);
  axes.valueStep = static_cast<double>(valueStep);
  axes.topValue = static_cast<double>((top + valueStep - 1) / valueStep * valueStep);
  return axes;
}

void AppendNumber(double value, std::string& out) {
  char digits[32];
  // to_chars ignores the locale, so the decimal sign is a point and cannot be mistaken for the
  // comma between coordinates.
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  out.append(digits, result.ptr);
}

void AppendInteger(std::uint64_t value, std::string& out) {
  // The largest 64-bit number has 20 digits, and to_chars adds no terminator.
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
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

void AppendLegendEntry(double x, double y, std::size_t species, std::string_view stroke,
                       std::string& out) {
  AppendLine({x, y - 4}, {x + 30, y - 4}, stroke, out);
  AppendText(x + 38, y, "", kSpeciesName[species], out);
}

void AppendPoints(const std::vector<Point>& points, std::string& out) {
  for (const Point& point : points) {
    AppendNumber(point.x, out);
    out += ',';
    AppendNumber(point.y, out);
    out += ' ';
  }
}

void AppendSvgStart(int width, int height, std::string& out) {
  std::string size = "width=\"";
  AppendInteger(static_cast<std::uint64_t>(width), size);
  size += "\" height=\"";
  AppendInteger(static_cast<std::uint64_t>(height), size);
  size += '"';
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";
  out += size;
  out += " font-family=\"sans-serif\" font-size=\"13\">\n<rect ";
  out += size;
  out += " fill=\"white\"/>\n";
}

void AppendTitles(int width, std::string_view title, std::string_view subtitle, std::string& out) {
  AppendText(width / 2.0, 30, "text-anchor=\"middle\" font-size=\"20\"", title, out);
  AppendText(width / 2.0, 52, "text-anchor=\"middle\" fill=\"#444444\"", subtitle, out);
}

void AppendAxes(const Axes& axes, std::string_view valueName, std::string_view valueUnit,
                std::string_view turnName, std::string& out) {
  const PlotArea& area = axes.area;
  AppendTurnTicks(axes, turnName, out);
  AppendValueTicks(axes, valueName, valueUnit, out);
  // Drawn after the ticks so that the black axis lines cover the grey grid lines that fall on
  // them, such as the one at value 0.
  AppendLine({area.left, area.top}, {area.left, area.bottom}, "stroke=\"black\"", out);
  AppendLine({area.left, area.bottom}, {area.right, area.bottom}, "stroke=\"black\"", out);
}
