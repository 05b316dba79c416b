// SPDX-License-Identifier: MIT
// A module built as the window module is, that reports what it sees of the run's signals: the
// program's own state when the module takes the platform code from the program, -1 (never set
// up) when it carries a copy of its own.
#include "platform/process/run_signals.hpp"

extern "C" __attribute__((visibility("default"))) int wf_probe_wake_fd() {
  return wf::run_signals::wake_fd();
}
