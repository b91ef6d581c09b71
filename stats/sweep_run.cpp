/*
 * Carries out the sweep command: reads the experiment's summary line by line through
 * SweepSummaryReader, prints the response table and, when asked, writes the chart. Checks that can
 * refuse the job come before the first output, so a bad line or chart target leaves no
 * half-written table. Helpers hand failures back as text, with an empty string for success, and
 * RunSweep reports them and picks the exit code.
 */
#include "stats/sweep_run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "console/shown_name.h"
#include "stats/chart_file.h"
#include "stats/sweep_chart.h"
#include "stats/sweep_summary.h"
#include "stats/sweep_table.h"

namespace {

// Far longer than any header or row tarvolin writes, however many rules it varies.
constexpr std::size_t kMaxLineLength = 4096;

// unique_ptr does not call its deleter on null, so a failed fopen does not reach fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

enum class LineRead { kLine, kEnd, kTooLong, kFailed };

// The next line without its line end; a last line without one counts as a line.
LineRead ReadLine(std::FILE* file, std::string& line) {
  line.clear();
  for (;;) {
    // Skips the lock getc takes for each character; the stream is local to ReadSweep, so no other
    // thread uses it.
    const int c = getc_unlocked(file);
    if (c == EOF) {
      // EOF stands for both a read error and the end of the file, and ferror tells them apart.
      if (std::ferror(file)) return LineRead::kFailed;
      return line.empty() ? LineRead::kEnd : LineRead::kLine;
    }
    if (c == '\n') return LineRead::kLine;
    // Tested before appending: 4096 bytes and a line end pass, a 4097th byte fails. This bounds
    // the memory a file without line ends can take.
    if (line.size() == kMaxLineLength) return LineRead::kTooLong;
    line += static_cast<char>(c);
  }
}

// Reads the whole summary into `sweep`. Empty, or the message that names the file, and the line
// when one is at fault.
std::string ReadSweep(const std::string& path, Sweep& sweep) {
  const std::string shown = console::ShownName(path);
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "re"));
  if (!file) return shown + ": cannot open: " + std::strerror(errno);
  SweepSummaryReader reader;
  std::string line;
  std::string error;
  for (std::uint64_t number = 1;; ++number) {
    const LineRead read = ReadLine(file.get(), line);
    const std::string where = shown + ":" + std::to_string(number) + ": ";
    if (read == LineRead::kFailed) return shown + ": cannot read: " + std::strerror(errno);
    if (read == LineRead::kTooLong) {
      return where + "line longer than " + std::to_string(kMaxLineLength) + " bytes";
    }
    if (read == LineRead::kEnd) {
      if (number == 1) return shown + ": empty: no header";
      break;
    }
    // A blank line is not the end of the file; it comes here and is refused for its number of
    // columns.
    const bool taken = number == 1 ? reader.ReadHeader(line, error) : reader.ReadRow(line, error);
    if (!taken) return where + error;
  }
  if (!reader.Finish(sweep, error)) return shown + ": " + error;
  return {};
}

bool WriteTable(const Sweep& sweep, std::FILE* table) {
  std::string text = SweepHeader(sweep.rules);
  for (const auto& [values, point] : sweep.points) text += SweepRow(values, point);
  // Flushing brings out errors, such as a full disk, that buffered writes would hide until exit.
  return std::fwrite(text.data(), 1, text.size(), table) == text.size() &&
         std::fflush(table) == 0 && !std::ferror(table);
}

void Report(std::FILE* messages, const std::string& text) {
  std::fprintf(messages, "tarvolin-stats: %s\n", text.c_str());
}

}  // namespace

int RunSweep(const StatsOptions& options, std::FILE* table, std::FILE* messages) {
  // The caller must have set options.sweep.
  const std::string summary = (std::filesystem::path(*options.sweep) / "summary.csv").string();
  if (options.svgPath) {
    const std::string refusal = RefuseChartTarget(*options.svgPath, {summary});
    if (!refusal.empty()) {
      Report(messages, refusal);
      return 2;
    }
  }
  Sweep sweep;
  if (const std::string failure = ReadSweep(summary, sweep); !failure.empty()) {
    Report(messages, failure);
    return 1;
  }
  // RenderSweepChart reads the first rule, so it needs one. Without a chart, a summary that varies
  // no rule still gets its table.
  if (options.svgPath && sweep.rules.empty()) {
    Report(messages,
           console::ShownName(summary) + ": varies no rule, so there is no response to chart");
    return 1;
  }
  if (!WriteTable(sweep, table)) {
    Report(messages, std::string("cannot write the table: ") + std::strerror(errno));
    return 1;
  }
  if (!options.svgPath) return 0;
  const std::string failure = WriteChartFile(*options.svgPath, RenderSweepChart(sweep));
  if (!failure.empty()) {
    Report(messages, failure);
    return 1;
  }
  return 0;
}
