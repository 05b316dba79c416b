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
// the installed place relative to the program's folder. A program that cannot tell where it is
// (`program` not absolute: no /proc) looks only at the installed module's absolute place
// compiled in, never relative to the current folder.
std::vector<std::filesystem::path> window_module_places(const std::filesystem::path& program);

// The break key pressed while the display was being asked for a window: the run ends there.
struct BrokenWhileOpening {};

// Loads the module and opens the window; nullptr, with the reason in `why_not`, when there is no
// graphical display, no module (or one of another build), a display that does not answer
// within a few seconds, or the window cannot be opened. An ending signal while the display is
// asked ends the process by that signal; the break key throws BrokenWhileOpening.
std::unique_ptr<WindowRun> open_window(const WindowSettings& settings, std::string& why_not);

}  // namespace wf
