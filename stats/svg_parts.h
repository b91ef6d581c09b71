#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Pieces shared by the charts: numbers and text in SVG, the frame of a plot and its axes.

// The colours of the simulation's screen palette for species 1 and 2.
inline constexpr std::array<std::string_view, 2> kSpeciesColour = {"#aa0000", "#0000aa"};
inline constexpr std::array<std::string_view, 2> kSpeciesName = {"species 1", "species 2"};

struct Point {
  double x;
  double y;
};

struct PlotArea {
  double left;
  double right;
  double top;
  double bottom;
};

// Places turns and values in a plot area: `firstTurn` at the left edge, `lastTurn` at the right,
// 0 at the bottom and `topValue` at the top.
struct Axes {
  PlotArea area;
  std::uint64_t firstTurn;
  std::uint64_t lastTurn;  // greater than firstTurn
  std::uint64_t turnStep;  // between two turn ticks
  double topValue;
  double valueStep;  // between two value ticks

  double X(std::uint64_t turn) const;
  double Y(double value) const;
};

// The smallest of 1, 2, 5, 10, 20, 50, ... that cuts `span` into at most ten steps.
std::uint64_t TickStep(std::uint64_t span);

// Axes for turns `firstTurn` to `lastTurn` (one more when they are equal) and values from 0 to
// the first value tick at or above `peak` (at least 1).
Axes TurnAxes(PlotArea area, std::uint64_t firstTurn, std::uint64_t lastTurn, double peak);

void AppendNumber(double value, std::string& out);
void AppendInteger(std::uint64_t value, std::string& out);
void AppendText(double x, double y, std::string_view attributes, std::string_view text,
                std::string& out);
void AppendLine(Point from, Point to, std::string_view attributes, std::string& out);
// A species' entry in a legend whose baseline is at `y`: a short line drawn with `stroke` from
// `x`, and the species' name after it.
void AppendLegendEntry(double x, double y, std::size_t species, std::string_view stroke,
                       std::string& out);
// `points` as an SVG list: "x,y x,y ...".
void AppendPoints(const std::vector<Point>& points, std::string& out);

// The XML declaration, the svg element of the given size and a white background.
void AppendSvgStart(int width, int height, std::string& out);
// The title and, below it, the subtitle, centred in a picture `width` wide.
void AppendTitles(int width, std::string_view title, std::string_view subtitle, std::string& out);

// The title of the charts of living ants.
inline constexpr std::string_view kLivingTitle = "Tarvolin: living ants of each species per turn";

// Grid lines, ticks and tick labels of both axes, the axis lines, and the names of the axes:
// the horizontal one is named only when `turnName` is not empty; value tick labels end with
// `valueUnit`.
void AppendAxes(const Axes& axes, std::string_view valueName, std::string_view valueUnit,
                std::string_view turnName, std::string& out);
