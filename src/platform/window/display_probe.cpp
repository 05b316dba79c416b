// SPDX-License-Identifier: MIT
#include "platform/window/display_probe.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace wf {
namespace {

struct DisplayName {
  std::string host;  // empty: this machine, through its local socket
  int number = 0;
};

std::optional<DisplayName> parse_display(const std::string& display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos || display.find('/') != std::string::npos) return std::nullopt;
  DisplayName name;
  name.host = display.substr(0, colon);
  if (name.host == "unix") name.host.clear();
  std::size_t i = colon + 1;
  if (i == display.size() || display[i] < '0' || display[i] > '9') return std::nullopt;
  for (; i < display.size() && display[i] >= '0' && display[i] <= '9'; ++i) {
    name.number = name.number * 10 + (display[i] - '0');
    if (name.number > 59535) return std::nullopt;
  }
  if (i < display.size() && display[i] != '.') return std::nullopt;
  return name;
}

// A connection begun without waiting; -1 with errno set when none could be begun (EAGAIN: the
// server's queue of new clients is full, as it is when the server takes none).
int local_socket(int number) {
  // The server's socket in the abstract namespace, as servers listen today, then its file.
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  int error = ENOENT;
  for (bool abstract : {true, false}) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
    if (errno == EAGAIN || error != EAGAIN) error = errno;
    ::close(fd);
  }
  errno = error;
  return -1;
}

int network_socket(const DisplayName& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(6000 + name.number);
  if (::getaddrinfo(name.host.c_str(), port.c_str(), &hints, &found) != 0) {
    errno = EHOSTUNREACH;  // the lookup leaves errno as it likes: not to be taken for a full queue
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) errno = ECONNREFUSED;
  return fd;
}

// Waits up to `ms` for nothing but the run's signals; true when the break key or an ending
// signal came.
bool interrupted_within(int ms) {
  pollfd wake{run_signals::wake_fd(), POLLIN, 0};
  if (::poll(&wake, wake.fd >= 0 ? 1 : 0, ms) > 0) run_signals::drain_wake();
  return run_signals::ending_signal() != 0 || run_signals::take_break();
}

// The connection set-up a client opens with: this byte order ('l', least significant byte
// first), protocol 11.0, no authorization. Any reply (refused for want of authorization too)
// shows a server that answers.
constexpr unsigned char set_up[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

DisplayProbe::~DisplayProbe() {
  if (fd_ >= 0) ::close(fd_);
}

DisplayAnswer DisplayProbe::ask(const std::string& display, int wait_ms, std::string& why_not) {
  const auto name = parse_display(display);
  if (!name) return DisplayAnswer::answers;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  auto ms_left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now())
        .count();
  };
  auto silent = [&] {
    why_not = "the display " + display + " does not answer (no reply within " +
              std::to_string(wait_ms / 1000) + " s: its server may be stopped or hung)";
    return DisplayAnswer::silent;
  };
  while ((fd_ = name->host.empty() ? local_socket(name->number) : network_socket(*name)) < 0) {
    // Nothing listens: the window system's library says so itself.
    if (errno != EAGAIN) return DisplayAnswer::answers;
    // A server whose queue of new clients is full takes none: looked at again a little later.
    if (ms_left() <= 0) return silent();
    if (interrupted_within(int(std::min<long long>(ms_left(), 100))))
      return DisplayAnswer::interrupted;
  }
  std::size_t sent = 0;
  for (;;) {
    const auto left = ms_left();
    if (left <= 0) return silent();
    pollfd fds[2] = {{fd_, short(sent < sizeof set_up ? POLLOUT : POLLIN), 0},
                     {run_signals::wake_fd(), POLLIN, 0}};
    const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, int(left));
    if (ready < 0 && errno != EINTR) return DisplayAnswer::answers;
    if (run_signals::ending_signal() != 0 || run_signals::take_break())
      return DisplayAnswer::interrupted;
    if (ready > 0 && fds[1].revents) run_signals::drain_wake();
    if (ready <= 0) continue;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return DisplayAnswer::answers;
    if (fds[0].revents & POLLOUT) {
      const ssize_t n = ::send(fd_, set_up + sent, sizeof set_up - sent, MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return DisplayAnswer::answers;
      if (n > 0) sent += std::size_t(n);
    }
  }
}

}  // namespace wf
