// SPDX-License-Identifier: MIT
#include "platform/window/sdl/wake_events.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace wf {

// A helper thread sleeps in poll on the wake pipe and a stop pipe; the destructor ends it through
// the second.
WakeEvents::WakeEvents(int wake_fd, Uint32 event_type)
    : wake_fd_(wake_fd), event_type_(event_type) {
  if (wake_fd_ < 0 || !stop_.open()) return;
  // The signals themselves are taken by the program's thread; this one only watches the pipe.
  sigset_t all, old;
  sigfillset(&all);
  // A new thread inherits its creator's signal mask, so the block must come before the start.
  pthread_sigmask(SIG_BLOCK, &all, &old);
  thread_ = std::thread(&WakeEvents::watch, this);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

WakeEvents::~WakeEvents() {
  if (thread_.joinable()) {
    stop_.wake();
    thread_.join();
  }
  // Closed only after the join, as the thread polls this pipe until then.
  stop_.close();
}

void WakeEvents::watch() {
  for (;;) {
    pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {stop_.read_fd(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
    char drain[64];
    // Needs a non-blocking descriptor: reading the emptied pipe would otherwise hold the thread
    // here, deaf to the stop.
    while (::read(wake_fd_, drain, sizeof drain) > 0) {
    }
    SDL_Event e{};
    e.type = event_type_;
    SDL_PushEvent(&e);
  }
}

}  // namespace wf
