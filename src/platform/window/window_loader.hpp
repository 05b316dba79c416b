// SPDX-License-Identifier: MIT
#pragma once
// Finds and loads the window module (wireframe-window.so) when a window is used, so that a run
// without one loads no library of the window system.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_run.hpp"

namespace wf {

// Whether the environment names a graphical display (DISPLAY or WAYLAND_DISPLAY set and not
// empty). Looked at before anything is loaded.
bool graphical_display_named() noexcept;

// Where the module is looked for by a program at `program`: beside it (the build tree), then at
// the installed place relative to the program's folder.
std::vector<std::filesystem::path> window_module_places(const std::filesystem::path& program);

// Loads the module and opens the window; nullptr, with the reason in `why_not`, when there is no
// graphical display, no module, or the window cannot be opened.
std::unique_ptr<WindowRun> open_window(const WindowSettings& settings, std::string& why_not);

}  // namespace wf
