#include "stats/run.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "stats/csv.h"
#include "stats/log_reader.h"
#include "stats/population_series.h"
#include "stats/svg_chart.h"
#include "stats/turn_stats.h"

namespace {

// Rows are handed to the stream in batches of about this size.
constexpr std::size_t kTableBatch = std::size_t{64} << 10;

void Report(std::FILE* messages, const std::string& text) {
  std::fprintf(messages, "tarvolin-stats: %s\n", text.c_str());
}

void Flush(std::string& rows, std::FILE* table) {
  std::fwrite(rows.data(), 1, rows.size(), table);
  rows.clear();
}

// False with errno set when the file cannot be written whole; a partial chart is removed.
bool WriteWholeFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int writeErrno = errno;
  if (std::fclose(file) == 0 && written) return true;
  if (!written) errno = writeErrno;
  std::remove(path.c_str());
  return false;
}

}  // namespace

int RunStats(const StatsOptions& options, std::FILE* table, std::FILE* messages) {
  LogReader reader;
  if (!reader.Open(options.logPath)) {
    Report(messages, reader.Error());
    return 1;
  }
  auto series = std::make_unique<PopulationSeries>();
  std::string rows(CsvHeader());
  const bool complete = ForEachTurn(reader, [&](const TurnStats& stats) {
    AppendCsvRow(stats, rows);
    if (rows.size() >= kTableBatch) Flush(rows, table);
    AddTurn(*series, stats);
  });
  Flush(rows, table);
  if (std::fflush(table) != 0 || std::ferror(table)) {
    Report(messages, std::string("cannot write the table: ") + std::strerror(errno));
    return 1;
  }
  if (!complete) {
    Report(messages, reader.Error());
    return 1;
  }
  if (options.svgPath &&
      !WriteWholeFile(*options.svgPath, RenderPopulationChart(*series, options.logPath))) {
    Report(messages, *options.svgPath + ": cannot write the chart: " + std::strerror(errno));
    return 1;
  }
  return 0;
}
