// SPDX-License-Identifier: MIT
#pragma once
// What the signal handlers share: a pipe that a handler writes a byte into, so that a wait that
// polls its read end wakes at once, the setting of a handler, and the raise of a signal with its
// default action.

namespace wf {

class WakePipe {
 public:
  // Makes the pipe (both ends non-blocking and closed on exec); false when it cannot be made,
  // and then `read_fd` stays -1 and `wake` does nothing.
  bool open() noexcept;
  void close() noexcept;

  // Safe in a signal handler: one write(2), errno kept.
  void wake() const noexcept;

  int read_fd() const noexcept { return read_; }
  // Reads away every byte that waits, so that the next poll waits again.
  void drain() const noexcept;

 private:
  int read_ = -1;
  int write_ = -1;
};

// Makes `handler` the action of `sig`, without SA_RESTART: the signal interrupts a wait at once.
void set_handler(int sig, void (*handler)(int)) noexcept;

// Gives `sig` its default action back, unblocks it and raises it: the process ends (or stops)
// here, as that signal would have done to it without the program's handler.
void raise_by_default(int sig);

}  // namespace wf
