#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/console_state.h"

namespace console {

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      // A descriptor left non-blocking by another program: wait until it takes more.
      if (errno == EAGAIN) {
        pollfd ready{descriptor, POLLOUT, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace console
