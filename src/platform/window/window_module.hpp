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

// The module reads the run's signals (platform/process/run_signals.hpp) as the program keeps
// them: it takes that code, and its state, from the program rather than holding a copy.
struct WindowRequest {
  const WindowSettings* settings = nullptr;
};

// Opens the window; nullptr, with the reason in `why_not`, when it cannot.
using WindowOpenFunction = WindowRun* (*)(const WindowRequest& request, std::string& why_not);

}  // namespace wf
