#include "stats/log_record.h"

#include <cstring>

namespace {

// A cursor over one line. Each step returns false on the first wrong piece, after recording
// what it expected and where, so that one && chain reads the whole record.
struct LineCursor {
  const char* begin;
  const char* at;
  const char* end;
  RecordFault* fault;
};

bool Fail(LineCursor& cursor, const char* at, const char* expected) {
  cursor.fault->expected = expected;
  cursor.fault->column = static_cast<std::size_t>(at - cursor.begin) + 1;
  return false;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// On a mismatch the fault points at the first wrong byte, so that a line cut inside a label
// fails just past its end.
template <std::size_t kSize>
bool ExpectText(LineCursor& cursor, const char (&text)[kSize], const char* quoted) {
  constexpr std::size_t kLength = kSize - 1;
  if (static_cast<std::size_t>(cursor.end - cursor.at) >= kLength &&
      std::memcmp(cursor.at, text, kLength) == 0) {
    cursor.at += kLength;
    return true;
  }
  const char* at = cursor.at;
  for (std::size_t i = 0; at != cursor.end && *at == text[i]; ++i) ++at;
  return Fail(cursor, at, quoted);
}

// A decimal 0..255 without leading zeros: "0", or one to three digits not starting with 0.
bool ExpectNumber(LineCursor& cursor, std::uint8_t& value) {
  const char* at = cursor.at;
  if (at == cursor.end || !IsDigit(*at)) return Fail(cursor, at, "a number");
  unsigned number = static_cast<unsigned>(*at++ - '0');
  if (number == 0) {
    if (at != cursor.end && IsDigit(*at)) {
      return Fail(cursor, cursor.at, "a number without a leading zero");
    }
  } else {
    // A fourth digit makes the number too large, so more are not looked at.
    for (int digits = 1; digits < 4 && at != cursor.end && IsDigit(*at); ++digits) {
      number = number * 10 + static_cast<unsigned>(*at++ - '0');
    }
    if (number > 255) return Fail(cursor, cursor.at, "a number from 0 to 255");
  }
  cursor.at = at;
  value = static_cast<std::uint8_t>(number);
  return true;
}

bool ExpectNumberWithin(LineCursor& cursor, unsigned low, unsigned high, const char* expected,
                        std::uint8_t& value) {
  const char* start = cursor.at;
  if (!ExpectNumber(cursor, value)) return false;
  if (value < low || value > high) return Fail(cursor, start, expected);
  return true;
}

bool ExpectMarks(LineCursor& cursor, std::array<std::uint8_t, 8>& marks) {
  for (std::uint8_t& mark : marks) {
    if (cursor.at == cursor.end || *cursor.at < '0' || *cursor.at > '3') {
      return Fail(cursor, cursor.at, "a mark digit from 0 to 3");
    }
    mark = static_cast<std::uint8_t>(*cursor.at++ - '0');
  }
  return true;
}

bool ExpectLineEnd(LineCursor& cursor) {
  return cursor.at == cursor.end || Fail(cursor, cursor.at, "the line end after the marks");
}

// "druh: " starts with 'd', so a line starting with 'N' must carry the whole prefix.
bool ExpectNewbornPrefix(LineCursor& cursor, bool& newborn) {
  newborn = cursor.at != cursor.end && *cursor.at == 'N';
  return !newborn || ExpectText(cursor, "NOVOROZENY-", "\"NOVOROZENY-\"");
}

}  // namespace

bool ParseLogRecord(std::string_view line, LogRecord& record, RecordFault& fault) {
  LineCursor cursor{line.data(), line.data(), line.data() + line.size(), &fault};
  return ExpectNewbornPrefix(cursor, record.newborn) &&
         ExpectText(cursor, "druh: ", "\"druh: \"") &&
         ExpectNumberWithin(cursor, 1, 2, "species 1 or 2", record.species) &&
         ExpectText(cursor, "poloha: ", "\"poloha: \"") && ExpectNumber(cursor, record.x) &&
         ExpectText(cursor, ":", "\":\"") && ExpectNumber(cursor, record.y) &&
         ExpectText(cursor, " cil:", "\" cil:\"") && ExpectNumber(cursor, record.targetX) &&
         ExpectText(cursor, ":", "\":\"") && ExpectNumber(cursor, record.targetY) &&
         ExpectText(cursor, " vule:", "\" vule:\"") && ExpectNumber(cursor, record.will) &&
         ExpectText(cursor, " vzdalenost:", "\" vzdalenost:\"") &&
         ExpectNumber(cursor, record.targetDistance) &&
         ExpectText(cursor, " samicka: ", "\" samicka: \"") &&
         ExpectNumberWithin(cursor, 0, 4, "female 0 to 4", record.female) &&
         ExpectText(cursor, " vek:", "\" vek:\"") && ExpectNumber(cursor, record.age) &&
         ExpectText(cursor, " energie", "\" energie\"") && ExpectNumber(cursor, record.energy) &&
         ExpectText(cursor, " odstup:", "\" odstup:\"") && ExpectMarks(cursor, record.marks) &&
         ExpectLineEnd(cursor);
}
