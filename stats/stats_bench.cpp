// Whole runs of the tarvolin-stats program over large cached logs, as a user starts it: the
// program is spawned with its table going to /dev/null, and the bytes of log it gets through per
// second of wall time are the figure. Run: stats_bench (the logs, 2 GiB in all, are written once
// to TMPDIR and removed at the end).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kLargeLogBytes = std::size_t{1} << 30;
constexpr std::size_t kSmallLogs = 8;
constexpr std::size_t kSmallLogBytes = std::size_t{128} << 20;
// As on a crowded map in its first turns.
constexpr int kRecordsPerTurn = 1200;

std::filesystem::path ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return std::filesystem::path(tmp != nullptr ? tmp : "/tmp") / "tarvolin-stats-bench";
}

// Records with numbers in the ranges of a crowded map's run (will below 36, age and energy
// below 36), drawn from a fixed seed, turn after turn.
void WriteLog(const std::filesystem::path& path, std::size_t bytes) {
  std::mt19937 random(7);
  const auto below = [&random](unsigned count) { return static_cast<unsigned>(random() % count); };
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::string turn;
  for (std::size_t written = 0; written < bytes; written += turn.size()) {
    turn.clear();
    for (int record = 0; record < kRecordsPerTurn; ++record) {
      char line[160];
      const int length = std::snprintf(
          line, sizeof line,
          "%sdruh: %upoloha: %u:%u cil:%u:%u vule:%u vzdalenost:%u samicka: %u vek:%u "
          "energie%u odstup:%u%u%u%u%u%u%u%u\r\n",
          below(40) == 0 ? "NOVOROZENY-" : "", 1 + below(2), 1 + below(79), 1 + below(49),
          below(80), below(50), below(36), below(8), below(5), 1 + below(30), 1 + below(35),
          below(4), below(4), below(4), below(4), below(4), below(4), below(4), below(4));
      turn.append(line, static_cast<std::size_t>(length));
    }
    turn += "\r\n-----------------NOVY TAH-----------------\r\n";
    std::fwrite(turn.data(), 1, turn.size(), file);
  }
  std::fclose(file);
}

struct Logs {
  std::filesystem::path large;
  std::vector<std::filesystem::path> small;
};

const Logs& BenchLogs() {
  static const Logs logs = [] {
    Logs made;
    std::filesystem::create_directories(ScratchFolder());
    made.large = ScratchFolder() / "large.log";
    WriteLog(made.large, kLargeLogBytes);
    for (std::size_t i = 0; i < kSmallLogs; ++i) {
      made.small.push_back(ScratchFolder() / ("seed-" + std::to_string(i + 1)));
      std::filesystem::create_directories(made.small.back());
      made.small.back() /= "zazn.txt";
      WriteLog(made.small.back(), kSmallLogBytes);
    }
    std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    return made;
  }();
  return logs;
}

std::size_t SizeOf(const std::vector<std::filesystem::path>& logs) {
  std::size_t bytes = 0;
  for (const std::filesystem::path& log : logs) bytes += std::filesystem::file_size(log);
  return bytes;
}

// Runs tarvolin-stats with `arguments` and the logs, standard output to /dev/null.
void RunProgram(benchmark::State& state, std::vector<std::string> arguments,
                const std::vector<std::filesystem::path>& logs) {
  for (const std::filesystem::path& log : logs) arguments.push_back(log.string());
  std::vector<char*> argv = {const_cast<char*>(TARVOLIN_STATS)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, TARVOLIN_STATS, &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tarvolin-stats failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SizeOf(logs)));
}

void OneLargeLog(benchmark::State& state, std::vector<std::string> arguments) {
  RunProgram(state, std::move(arguments), {BenchLogs().large});
}

void SeveralLogs(benchmark::State& state, std::vector<std::string> arguments) {
  arguments.push_back("--jobs=" + std::to_string(state.range(0)));
  RunProgram(state, std::move(arguments), BenchLogs().small);
}

const std::string kChart = "--svg=" + (ScratchFolder() / "chart.svg").string();

BENCHMARK_CAPTURE(OneLargeLog, table, std::vector<std::string>{})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(OneLargeLog, summary_and_chart, std::vector<std::string>{"--summary", kChart})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SeveralLogs, summary_and_chart, std::vector<std::string>{"--summary", kChart})
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
