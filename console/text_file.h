// Sequential text files, read in chunks or written in lines, each numbered for the run-time
// error report.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace console {

// A named sequential text file, read in chunks or written in lines ending CR LF. Writes are
// buffered; text reaches the file on FlushFile and CloseFile.
struct TextFile {
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // A file dropped without CloseFile gives its descriptor back, unflushed, and an unfinished
  // replacement is removed, so that its name stays as it was: a process that runs one world
  // after another would otherwise run out of descriptors.
  ~TextFile();

  std::string name;
  int descriptor = -1;
  std::string buffer;
  // Where ReadChunk reads to: room never cleared first, since the read fills what it gives.
  std::unique_ptr<char[]> readRoom;
  bool writing = false;
  // Where the next write lands, in a regular file that this run created or emptied and that only
  // its own writes move on; -1 where the system is asked before each write: a file appended to
  // (another writer may have lengthened it), a pipe or a device.
  off_t ownLength = -1;
  // How far the disk space reserved ahead of a long file's writes reaches; what lies past the
  // file's end is given back at the close.
  off_t reservedEnd = 0;
  // The run-time error report names a file by this number (see FileNumbers).
  uint16_t number = 0;
  // While a replacement is written: the temporary file that CloseFile renames to `name`, and that
  // a failed write or close removes, so that `name` is always whole or as it was.
  std::string temporaryName;
};

// Files are numbered 1, 2, ... in the order a run opens or creates them.
struct FileNumbers {
  uint16_t opened = 0;
};

// Opens an existing regular file. False only when there is nothing of that name; a name that
// exists but cannot be opened, or is not a regular file (a folder, a pipe, a device), is the
// fatal stop with the report of what failed.
bool OpenForReading(TextFile& file, std::string_view name, FileNumbers& numbers);
// Creates the file, or empties an existing one, for writing.
void CreateForWriting(TextFile& file, std::string_view name, FileNumbers& numbers);
// Opens the file for writing at its end, creating it when missing.
void OpenForAppending(TextFile& file, std::string_view name, FileNumbers& numbers);
// Writes a new file that takes the name only when CloseFile succeeds: the text goes to a
// temporary file in the same folder, renamed to `name` at the close.
void CreateReplacement(TextFile& file, std::string_view name, FileNumbers& numbers);
// The next bytes of the file, at most a buffer's worth; empty at the end of the file.
std::string_view ReadChunk(TextFile& file);
void WriteText(TextFile& file, std::string_view text);
void WriteChar(TextFile& file, char character);
void WriteNumber(TextFile& file, unsigned value);
// Writes CR LF.
void EndLine(TextFile& file);
// Buffered text reaches the file with one write.
void FlushFile(TextFile& file);
// `text` reaches the file with one write, as buffered text does with FlushFile, for a writer
// that keeps its own buffer; the file's own buffer must be empty.
void FlushText(TextFile& file, std::string_view text);
void CloseFile(TextFile& file);

}  // namespace console
