// SPDX-License-Identifier: MIT
#include "platform/process/write_all.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/process/run_signals.hpp"

namespace wf {

int write_all(int fd, std::span<const std::uint8_t> bytes) noexcept {
  const std::uint8_t* data = bytes.data();
  std::size_t size = bytes.size();
  // The wake pipe is watched while waiting, so that an ending signal cuts the wait short.
  bool watch_wake = run_signals::wake_fd() >= 0;
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= std::size_t(n);
      continue;
    }
    if (n == 0) return EIO;
    const int error = errno;
    const bool waitable = error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
    if (!waitable || run_signals::ending_signal() != 0) return error;
    if (error == EINTR) continue;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {run_signals::wake_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, watch_wake ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) return errno;
    if (ready > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return EPIPE;
    // A signal that ends nothing (the break key) is left for the key wait; from then on the
    // poll is cut short by the signals themselves.
    if (ready > 0 && (fds[1].revents & POLLIN)) watch_wake = false;
  }
  return 0;
}

}  // namespace wf
