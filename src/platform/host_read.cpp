/*
 * Loops over pread, which leaves the descriptor's own file position alone.
 */
#include "platform/host_read.hpp"

#include <unistd.h>

#include <cerrno>

namespace quarnex {

std::int64_t ReadHostBytes(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      // A signal came before any byte was read; done is unchanged, so the same range is asked for
      // again.
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

}  // namespace quarnex
