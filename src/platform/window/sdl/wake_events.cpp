// SPDX-License-Identifier: MIT
#include "platform/window/sdl/wake_events.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

namespace wf {
namespace {

// How often a display call is looked at once a signal came.
constexpr int check_ms = 100;

// Steady, so changes to the system clock neither shorten nor stretch the bound.
std::uint64_t now_ms() noexcept {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

WakeEvents::WakeEvents(int wake_fd, Uint32 event_type, std::uint64_t bound_ms,
                       std::function<void()> give_up)
    : wake_fd_(wake_fd),
      event_type_(event_type),
      bound_ms_(bound_ms),
      give_up_(std::move(give_up)) {
  // Without a thread the destructor skips the join, and `Busy` marks a time that nobody reads.
  if (wake_fd_ < 0 || !stop_.open()) return;
  // The signals themselves are taken by the program's thread; this one only watches the pipe.
  sigset_t all, old;
  sigfillset(&all);
  // A new thread inherits its creator's mask, so blocking comes before the start and restoring
  // after it.
  pthread_sigmask(SIG_BLOCK, &all, &old);
  thread_ = std::thread(&WakeEvents::watch, this);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

WakeEvents::~WakeEvents() {
  if (thread_.joinable()) {
    stop_.wake();
    thread_.join();
  }
  stop_.close();
}

WakeEvents::Busy::Busy(WakeEvents* events) noexcept : events_(events) {
  // At least 1, because 0 means that no call is running.
  if (events_) events_->busy_since_.store(std::max<std::uint64_t>(1, now_ms()));
}

WakeEvents::Busy::~Busy() {
  if (events_) events_->busy_since_.store(0);
}

void WakeEvents::check_display(std::uint64_t signalled_at) {
  if (given_up_ || !give_up_ || bound_ms_ == 0) return;
  const std::uint64_t since = busy_since_.load();
  // With a bound of 2000, a signal at 5000 and a call begun at 6000, giving up comes at 8000.
  if (since == 0 || now_ms() < std::max(since, signalled_at) + bound_ms_) return;
  given_up_ = true;
  give_up_();
}

void WakeEvents::watch() {
  std::uint64_t signalled_at = 0;
  for (;;) {
    pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {stop_.read_fd(), POLLIN, 0}};
    // Sleeps without limit until a signal comes, then wakes by itself so that a stuck call is
    // noticed without further bytes.
    const int ready = ::poll(fds, 2, signalled_at != 0 && !given_up_ ? check_ms : -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      // Ends only when a read returns nothing, so the descriptor must be non-blocking.
      while (::read(wake_fd_, drain, sizeof drain) > 0) {
      }
      // The first signal's time is kept: later ones do not extend the bound.
      if (signalled_at == 0) signalled_at = now_ms();
      SDL_Event e{};
      e.type = event_type_;
      SDL_PushEvent(&e);
    }
    if (signalled_at != 0) check_display(signalled_at);
  }
}

}  // namespace wf
