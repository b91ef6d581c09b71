// Fuzz target for the reader of turn logs: any bytes must give the same events, records, table
// rows and fault, however they are split into reads and blocks, as when read in one piece. A
// fault must name a line of the text, and the end or a fault must stay once reached.
//
// The input's last bytes choose the block size and the sizes of the reads, and the bytes before
// them are the log, so a seed that is a plain log reads as that log less a few bytes at its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stats/csv.h"
#include "stats/log_reader.h"
#include "stats/turn_stats.h"

namespace {

constexpr std::string_view kName = "log";

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "log reader fault: %s\n%s\n", what, detail.c_str());
  std::abort();
}

// Gives the text in reads of the listed sizes, over and over.
class SplitSource final : public LogSource {
 public:
  SplitSource(std::string_view text, std::vector<std::size_t> reads)
      : text_(text), reads_(std::move(reads)) {}

  long Read(char* into, std::size_t most) override {
    const std::size_t size = std::min({most, reads_[next_++ % reads_.size()], text_.size()});
    std::copy_n(text_.data(), size, into);
    text_.remove_prefix(size);
    return static_cast<long>(size);
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> reads_;
  std::size_t next_ = 0;
};

struct Reading {
  std::size_t blockSize;
  std::vector<std::size_t> reads;
};

void Attach(LogReader& reader, std::string_view log, const Reading& reading) {
  reader.Attach(kName, std::make_unique<SplitSource>(log, reading.reads));
}

void AppendRecord(const LogRecord& record, std::string& out) {
  const std::uint8_t fields[] = {record.newborn, record.species,        record.x,
                                 record.y,       record.targetX,        record.targetY,
                                 record.will,    record.targetDistance, record.female,
                                 record.age,     record.energy};
  out += 'r';
  for (const std::uint8_t field : fields) out += std::to_string(field) + ' ';
  for (const std::uint8_t mark : record.marks) out += static_cast<char>('0' + mark);
  out += '\n';
}

// Every event with every field of every record, then the final event and its message; checks
// that the final event repeats.
std::string Transcript(std::string_view log, const Reading& reading) {
  LogReader reader(reading.blockSize);
  Attach(reader, log, reading);
  std::string transcript;
  LogRecord record;
  for (;;) {
    const LogEvent event = reader.Next(record);
    if (event == LogEvent::kRecord) {
      AppendRecord(record, transcript);
    } else if (event == LogEvent::kTurnEnd) {
      transcript += "|\n";
    } else {
      for (int again = 0; again < 2; ++again) {
        if (reader.Next(record) != event) Fail("the end or a fault did not stay", transcript);
      }
      transcript += event == LogEvent::kEnd ? "end\n" : "fault " + reader.Error() + '\n';
      return transcript;
    }
  }
}

std::string Table(std::string_view log, const Reading& reading) {
  LogReader reader(reading.blockSize);
  Attach(reader, log, reading);
  TurnReader turns(reader);
  std::string table;
  TurnStats stats;
  while (turns.Next(stats) == TurnRead::kTurn) AppendCsvRow(kName, stats, table);
  return table + reader.Error();
}

// "log:LINE: ...", LINE a line of the text: one more than it has line feeds at most.
void CheckFaultNamesALine(std::string_view log, const std::string& transcript) {
  const std::size_t at = transcript.rfind("fault log:");
  if (at == std::string::npos) return;
  const std::uint64_t line = std::strtoull(transcript.c_str() + at + 10, nullptr, 10);
  const auto lines = static_cast<std::uint64_t>(std::count(log.begin(), log.end(), '\n')) + 1;
  if (line < 1 || line > lines) Fail("a fault names no line of the text", transcript);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  Reading split{provider.ConsumeIntegralInRange<std::size_t>(1, 600), {}};
  split.reads.resize(provider.ConsumeIntegralInRange<std::size_t>(1, 8));
  for (std::size_t& read : split.reads) read = provider.ConsumeIntegralInRange<std::size_t>(1, 700);
  const std::string log = provider.ConsumeRemainingBytesAsString();
  const Reading whole{log.size() + 1, {log.size() + 1}};

  const std::string expected = Transcript(log, whole);
  CheckFaultNamesALine(log, expected);
  if (Transcript(log, split) != expected) Fail("another split gave other events", expected);
  if (Table(log, split) != Table(log, whole)) Fail("another split gave other rows", expected);
  return 0;
}
