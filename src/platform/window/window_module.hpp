// SPDX-License-Identifier: MIT
#pragma once
// What passes between the program and the window module: one C entry point that opens the
// window. The module and the program are built together; the version number turns away a
// module left from another build.
#include <string>

#include "platform/window/window_run.hpp"

namespace wf {

inline constexpr int window_module_version = 2;
inline constexpr const char* window_module_entry = "wf_window_open";

// The run's signals, as the program keeps them (the module has no copy of that state of its own).
struct RunSignalsView {
  int wake_fd = -1;                         // readable when a signal of the run came
  bool (*take_break)() noexcept = nullptr;  // SIGINT came since the last call
  int (*ending_signal)() noexcept = nullptr;
};

struct WindowRequest {
  int version = window_module_version;
  const WindowSettings* settings = nullptr;
  RunSignalsView signals;
};

// Opens the window; nullptr, with the reason in `why_not`, when it cannot.
using WindowOpenFunction = WindowRun* (*)(const WindowRequest& request, std::string& why_not);

}  // namespace wf
