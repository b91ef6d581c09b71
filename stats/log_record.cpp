#include "stats/log_record.h"

namespace {

constexpr std::string_view kNewbornPrefix = "NOVOROZENY-";

// A cursor over one line; the first failing step records what it expected and stops the rest.
struct LineCursor {
  const char* begin;
  const char* at;
  const char* end;
  RecordFault* fault;
  bool failed = false;
};

void Fail(LineCursor& cursor, const char* expected) {
  if (cursor.failed) return;
  cursor.failed = true;
  cursor.fault->expected = expected;
  cursor.fault->column = static_cast<std::size_t>(cursor.at - cursor.begin) + 1;
}

// On a mismatch the cursor stops at the first wrong byte, so that a line cut inside a label
// fails just past its end.
void ExpectText(LineCursor& cursor, std::string_view text, const char* quoted) {
  for (const char c : text) {
    if (cursor.failed) return;
    if (cursor.at == cursor.end || *cursor.at != c) {
      Fail(cursor, quoted);
      return;
    }
    ++cursor.at;
  }
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal 0..255 without leading zeros: "0", or one to three digits not starting with 0.
std::uint8_t ExpectNumber(LineCursor& cursor) {
  if (cursor.failed) return 0;
  if (cursor.at == cursor.end || !IsDigit(*cursor.at)) {
    Fail(cursor, "a number");
    return 0;
  }
  if (*cursor.at == '0') {
    if (cursor.at + 1 != cursor.end && IsDigit(cursor.at[1])) {
      Fail(cursor, "a number without a leading zero");
    } else {
      ++cursor.at;
    }
    return 0;
  }
  const char* start = cursor.at;
  unsigned value = 0;
  while (cursor.at != cursor.end && IsDigit(*cursor.at) && cursor.at - start < 4) {
    value = value * 10 + static_cast<unsigned>(*cursor.at - '0');
    ++cursor.at;
  }
  if (value > 255) {
    cursor.at = start;
    Fail(cursor, "a number from 0 to 255");
    return 0;
  }
  return static_cast<std::uint8_t>(value);
}

std::uint8_t ExpectNumberUpTo(LineCursor& cursor, unsigned low, unsigned high,
                              const char* expected) {
  const char* start = cursor.at;
  const std::uint8_t value = ExpectNumber(cursor);
  if (!cursor.failed && (value < low || value > high)) {
    cursor.at = start;
    Fail(cursor, expected);
  }
  return value;
}

void ExpectMarks(LineCursor& cursor, std::array<std::uint8_t, 8>& marks) {
  for (std::uint8_t& mark : marks) {
    if (cursor.failed) return;
    if (cursor.at == cursor.end || *cursor.at < '0' || *cursor.at > '3') {
      Fail(cursor, "a mark digit from 0 to 3");
      return;
    }
    mark = static_cast<std::uint8_t>(*cursor.at - '0');
    ++cursor.at;
  }
}

void ExpectLineEnd(LineCursor& cursor) {
  if (!cursor.failed && cursor.at != cursor.end) Fail(cursor, "the line end after the marks");
}

}  // namespace

bool ParseLogRecord(std::string_view line, LogRecord& record, RecordFault& fault) {
  LineCursor cursor{line.data(), line.data(), line.data() + line.size(), &fault};
  // "druh: " starts with 'd', so a line starting with 'N' must carry the whole prefix.
  record.newborn = !line.empty() && line.front() == 'N';
  if (record.newborn) ExpectText(cursor, kNewbornPrefix, "\"NOVOROZENY-\"");
  ExpectText(cursor, "druh: ", "\"druh: \"");
  record.species = ExpectNumberUpTo(cursor, 1, 2, "species 1 or 2");
  ExpectText(cursor, "poloha: ", "\"poloha: \"");
  record.x = ExpectNumber(cursor);
  ExpectText(cursor, ":", "\":\"");
  record.y = ExpectNumber(cursor);
  ExpectText(cursor, " cil:", "\" cil:\"");
  record.targetX = ExpectNumber(cursor);
  ExpectText(cursor, ":", "\":\"");
  record.targetY = ExpectNumber(cursor);
  ExpectText(cursor, " vule:", "\" vule:\"");
  record.will = ExpectNumber(cursor);
  ExpectText(cursor, " vzdalenost:", "\" vzdalenost:\"");
  record.targetDistance = ExpectNumber(cursor);
  ExpectText(cursor, " samicka: ", "\" samicka: \"");
  record.female = ExpectNumberUpTo(cursor, 0, 4, "female 0 to 4");
  ExpectText(cursor, " vek:", "\" vek:\"");
  record.age = ExpectNumber(cursor);
  ExpectText(cursor, " energie", "\" energie\"");
  record.energy = ExpectNumber(cursor);
  ExpectText(cursor, " odstup:", "\" odstup:\"");
  ExpectMarks(cursor, record.marks);
  ExpectLineEnd(cursor);
  return !cursor.failed;
}
