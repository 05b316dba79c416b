#include "platform/window/sdl/wake_events.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace wf {

WakeEvents::WakeEvents(int wake_fd, Uint32 event_type)
    : wake_fd_(wake_fd), event_type_(event_type) {
  int fds[2];
  if (wake_fd_ < 0 || ::pipe2(fds, O_CLOEXEC) != 0) return;
  stop_read_ = fds[0];
  stop_write_ = fds[1];
  // The signals themselves are taken by the program's thread; this one only watches the pipe.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  thread_ = std::thread(&WakeEvents::watch, this);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

WakeEvents::~WakeEvents() {
  if (thread_.joinable()) {
    [[maybe_unused]] auto n = ::write(stop_write_, "x", 1);
    thread_.join();
  }
  if (stop_read_ >= 0) ::close(stop_read_);
  if (stop_write_ >= 0) ::close(stop_write_);
}

void WakeEvents::watch() {
  for (;;) {
    pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {stop_read_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
    char drain[64];
    while (::read(wake_fd_, drain, sizeof drain) > 0) {
    }
    SDL_Event e{};
    e.type = event_type_;
    SDL_PushEvent(&e);
  }
}

}  // namespace wf
