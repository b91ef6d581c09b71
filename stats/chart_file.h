#pragma once

#include <string>
#include <string_view>
#include <vector>

// Why the chart must not be written to `target`, or empty when it may. A target that exists must
// be a regular file, since writing the chart replaces it: a symbolic link, a folder, a device, a
// pipe or a socket is refused, and so is any of the `logs` (by its file, whatever the name; "-"
// is standard input).
std::string RefuseChartTarget(const std::string& target, const std::vector<std::string>& logs);

// Writes `text` to a new file in the target's folder and renames it onto the target, so a reader
// sees the old file or the whole new one, and a failure leaves the old file as it was. The new
// file keeps the mode of the file it replaces. Returns empty, or the message of the failure,
// after which only the new file has been removed.
std::string WriteChartFile(const std::string& target, std::string_view text);
