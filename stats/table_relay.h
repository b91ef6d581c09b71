#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Hands the table of each log from the thread that reads it to the one that writes it, so logs
// are read at once while the table still comes out log by log in order. Memory stays bounded:
// a log holds at most a few pieces of table, and a log is taken only a few logs ahead of the one
// being written.
class TableRelay {
 public:
  TableRelay(std::size_t logs, std::size_t logsAhead);

  // Readers: the next log to read, waiting while it would be too far ahead; nothing once every
  // log is taken or the relay stopped.
  std::optional<std::size_t> TakeLog();
  // Readers: a piece of the log's table, waiting while the log holds enough. False once stopped.
  bool Send(std::size_t log, std::string&& text);
  // Readers: the log's table is complete.
  void Finish(std::size_t log);

  // The writer: the log's next piece of table, waiting for it; false once the log is finished
  // and every piece was received. Logs must be received in order.
  bool Receive(std::size_t log, std::string& text);
  // The writer is done with a log, so readers may take one more.
  void Advance();
  // Wakes every reader and lets them take and send nothing more.
  void Stop();

 private:
  struct Log {
    std::vector<std::string> pieces;  // a vector takes no memory while it is empty
    bool finished = false;
  };

  std::mutex mutex_;
  std::condition_variable readers_;
  std::condition_variable writer_;
  std::vector<Log> logs_;
  std::size_t logsAhead_;
  std::size_t nextToTake_ = 0;
  std::size_t written_ = 0;
  bool stopped_ = false;
};
