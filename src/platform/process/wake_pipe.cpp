// SPDX-License-Identifier: MIT
#include "platform/process/wake_pipe.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace wf {

bool WakePipe::open() noexcept {
  int fds[2];
  // Non-blocking matters at both ends: wake() must not hang in a handler when the pipe is full,
  // and drain() ends its loop when a read finds the pipe empty.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  read_ = fds[0];
  write_ = fds[1];
  return true;
}

void WakePipe::close() noexcept {
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
  read_ = write_ = -1;
}

void WakePipe::wake() const noexcept {
  // A handler can run between a failed call and the interrupted code's look at errno.
  const int saved_errno = errno;
  if (write_ >= 0) [[maybe_unused]]
    auto n = ::write(write_, "x", 1);
  errno = saved_errno;
}

void WakePipe::drain() const noexcept {
  char bytes[64];
  while (read_ >= 0 && ::read(read_, bytes, sizeof bytes) > 0) {
  }
}

void set_handler(int sig, void (*handler)(int)) noexcept {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  ::sigaction(sig, &sa, nullptr);
}

void raise_by_default(int sig) {
  ::signal(sig, SIG_DFL);
  // Unblocked before the raise, since a blocked signal would only stay pending.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

}  // namespace wf
