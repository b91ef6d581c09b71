/*
 * Passes pieces of text from several reading threads to one writing thread, with one mutex
 * guarding all state. A reader takes a log, sends its pieces and then finishes it; the writer
 * receives until it gets false, then advances, which opens the window for another log. Readers and
 * writer sleep on separate conditions.
 */
#include "stats/table_relay.h"

#include <utility>

namespace {

// Pieces a log may hold before its reader waits for the writer.
constexpr std::size_t kPiecesPerLog = 4;

}  // namespace

TableRelay::TableRelay(std::size_t logs, std::size_t logsAhead)
    : logs_(logs), logsAhead_(logsAhead) {}

std::optional<std::size_t> TableRelay::TakeLog() {
  std::unique_lock lock(mutex_);
  // With logsAhead 3 and nothing written yet, logs 0 to 2 can be taken; log 3 waits for the first
  // Advance.
  readers_.wait(lock, [&] { return stopped_ || nextToTake_ < written_ + logsAhead_; });
  if (stopped_ || nextToTake_ == logs_.size()) return std::nullopt;
  return nextToTake_++;
}

bool TableRelay::Send(std::size_t log, std::string&& text) {
  std::unique_lock lock(mutex_);
  readers_.wait(lock, [&] { return stopped_ || logs_[log].pieces.size() < kPiecesPerLog; });
  if (stopped_) return false;
  logs_[log].pieces.push_back(std::move(text));
  writer_.notify_one();
  return true;
}

void TableRelay::Finish(std::size_t log) {
  const std::lock_guard lock(mutex_);
  logs_[log].finished = true;
  writer_.notify_one();
}

bool TableRelay::Receive(std::size_t log, std::string& text) {
  std::unique_lock lock(mutex_);
  Log& entry = logs_[log];
  writer_.wait(lock, [&] { return entry.finished || !entry.pieces.empty(); });
  // Emptiness decides, not the finished flag, so pieces still queued at Finish are delivered.
  if (entry.pieces.empty()) return false;
  text = std::move(entry.pieces.front());
  entry.pieces.erase(entry.pieces.begin());
  // Readers wait here for different reasons, so waking just one could pick a reader that still
  // cannot go on.
  readers_.notify_all();
  return true;
}

void TableRelay::Advance() {
  const std::lock_guard lock(mutex_);
  ++written_;
  readers_.notify_all();
}

void TableRelay::Stop() {
  const std::lock_guard lock(mutex_);
  stopped_ = true;
  readers_.notify_all();
}
