// SPDX-License-Identifier: MIT
#pragma once
// What passes between the program and the window module: one C entry point that opens the
// window, and the hash of the interface the module was built with (its headers, hashed when
// the program is built), which turns away a module left from another build.
#include <string>

#include "platform/window/window_run.hpp"

namespace wf {

inline constexpr const char* window_module_entry = "wf_window_open";
inline constexpr const char* window_module_interface = "wf_window_interface";

// The run's signals, as the program keeps them (the module has no copy of that state of its own).
struct RunSignalsView {
  int wake_fd = -1;                         // readable when a signal of the run came
  bool (*take_break)() noexcept = nullptr;  // SIGINT came since the last call
  int (*ending_signal)() noexcept = nullptr;
};

struct WindowRequest {
  const WindowSettings* settings = nullptr;
  RunSignalsView signals;
};

// Opens the window; nullptr, with the reason in `why_not`, when it cannot.
using WindowOpenFunction = WindowRun* (*)(const WindowRequest& request, std::string& why_not);

}  // namespace wf
