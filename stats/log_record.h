#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One ant's line of the turn log, as the simulation wrote it for one turn.
struct LogRecord {
  bool newborn = false;
  std::uint8_t species = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t targetX = 0;
  std::uint8_t targetY = 0;
  std::uint8_t will = 0;
  std::uint8_t targetDistance = 0;
  std::uint8_t female = 0;
  std::uint8_t age = 0;
  std::uint8_t energy = 0;
  // Row above left to right, then left and right neighbour, then row below left to right.
  std::array<std::uint8_t, 8> marks{};
};

// What was wrong with a line that is not a log record: the expected piece and where it failed.
struct RecordFault {
  const char* expected = nullptr;
  // 1-based; one past the line's length when the line is a record cut short.
  std::size_t column = 0;
};

// Fills `record` from `line` (without its line end) and returns true, or fills `fault` and
// returns false. Every piece is checked: the labels byte for byte, each number in decimal
// without leading zeros up to 255, species 1 or 2, female 0 to 4, and eight marks 0 to 3.
bool ParseLogRecord(std::string_view line, LogRecord& record, RecordFault& fault);
