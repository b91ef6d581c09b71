#include "stats/log_record.h"

#include <cstring>

namespace {

// The line being read. Each step takes the position where its piece should start and returns
// the position after it, or nullptr after recording in `fault` what it expected and where; a
// step handed nullptr passes it on, so the steps read as one straight sequence. Positions are
// passed by value rather than kept in a shared cursor, so that storing a field (a byte, which
// may alias anything) does not force them back to memory.
//
// The steps are inlined whatever the compiler would choose: a record takes a dozen of them, and
// calling each one cost a fifth of the time spent reading a log.
struct Line {
  const char* begin;
  const char* end;
  RecordFault* fault;
};

// Off the path of a good line, which is the path that counts.
[[gnu::noinline, gnu::cold]] const char* Fail(const Line& line, const char* at,
                                              const char* expected) {
  line.fault->expected = expected;
  line.fault->column = static_cast<std::size_t>(at - line.begin) + 1;
  return nullptr;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length is known at compile time, so the usual match is a few inline compares. On a
// mismatch the fault points at the first wrong byte: a line cut inside a label fails just past
// its end.
template <std::size_t kSize>
[[gnu::always_inline]] inline const char* ExpectText(const Line& line, const char* at,
                                                     const char (&text)[kSize],
                                                     const char* quoted) {
  constexpr std::size_t kLength = kSize - 1;
  if (at == nullptr) return nullptr;
  if (static_cast<std::size_t>(line.end - at) >= kLength && std::memcmp(at, text, kLength) == 0) {
    return at + kLength;
  }
  for (std::size_t i = 0; at != line.end && *at == text[i]; ++i) ++at;
  return Fail(line, at, quoted);
}

// A decimal 0..255 without leading zeros: "0", or one to three digits not starting with 0.
[[gnu::always_inline]] inline const char* ExpectNumber(const Line& line, const char* at,
                                                       std::uint8_t& value) {
  if (at == nullptr) return nullptr;
  const char* start = at;
  if (at == line.end || !IsDigit(*at)) return Fail(line, at, "a number");
  unsigned number = static_cast<unsigned>(*at++ - '0');
  if (number == 0) {
    if (at != line.end && IsDigit(*at)) return Fail(line, start, "a number without a leading zero");
  } else {
    // A fourth digit already makes the number too large, so no more are read.
    for (int digits = 1; digits < 4 && at != line.end && IsDigit(*at); ++digits) {
      number = number * 10 + static_cast<unsigned>(*at++ - '0');
    }
    if (number > 255) return Fail(line, start, "a number from 0 to 255");
  }
  value = static_cast<std::uint8_t>(number);
  return at;
}

[[gnu::always_inline]] inline const char* ExpectNumberWithin(const Line& line, const char* at,
                                                             unsigned low, unsigned high,
                                                             const char* expected,
                                                             std::uint8_t& value) {
  const char* after = ExpectNumber(line, at, value);
  if (after != nullptr && (value < low || value > high)) return Fail(line, at, expected);
  return after;
}

[[gnu::always_inline]] inline const char* ExpectMarks(const Line& line, const char* at,
                                                      std::array<std::uint8_t, 8>& marks) {
  if (at == nullptr) return nullptr;
  for (std::uint8_t& mark : marks) {
    if (at == line.end || *at < '0' || *at > '3') return Fail(line, at, "a mark digit from 0 to 3");
    mark = static_cast<std::uint8_t>(*at++ - '0');
  }
  return at;
}

}  // namespace

bool ParseLogRecord(std::string_view text, LogRecord& record, RecordFault& fault) {
  const Line line{text.data(), text.data() + text.size(), &fault};
  const char* at = line.begin;
  // "druh: " starts with 'd', so a line starting with 'N' must carry the whole prefix.
  record.newborn = !text.empty() && text.front() == 'N';
  if (record.newborn) at = ExpectText(line, at, "NOVOROZENY-", "\"NOVOROZENY-\"");
  at = ExpectText(line, at, "druh: ", "\"druh: \"");
  at = ExpectNumberWithin(line, at, 1, 2, "species 1 or 2", record.species);
  at = ExpectText(line, at, "poloha: ", "\"poloha: \"");
  at = ExpectNumber(line, at, record.x);
  at = ExpectText(line, at, ":", "\":\"");
  at = ExpectNumber(line, at, record.y);
  at = ExpectText(line, at, " cil:", "\" cil:\"");
  at = ExpectNumber(line, at, record.targetX);
  at = ExpectText(line, at, ":", "\":\"");
  at = ExpectNumber(line, at, record.targetY);
  at = ExpectText(line, at, " vule:", "\" vule:\"");
  at = ExpectNumber(line, at, record.will);
  at = ExpectText(line, at, " vzdalenost:", "\" vzdalenost:\"");
  at = ExpectNumber(line, at, record.targetDistance);
  at = ExpectText(line, at, " samicka: ", "\" samicka: \"");
  // A pregnancy of the longest the rules allow starts at 251.
  at = ExpectNumberWithin(line, at, 0, 251, "female 0 to 251", record.female);
  at = ExpectText(line, at, " vek:", "\" vek:\"");
  at = ExpectNumber(line, at, record.age);
  at = ExpectText(line, at, " energie", "\" energie\"");
  at = ExpectNumber(line, at, record.energy);
  at = ExpectText(line, at, " odstup:", "\" odstup:\"");
  at = ExpectMarks(line, at, record.marks);
  if (at == nullptr) return false;
  return at == line.end || Fail(line, at, "the line end after the marks");
}
