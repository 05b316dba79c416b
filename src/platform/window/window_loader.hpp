// SPDX-License-Identifier: MIT
#pragma once
// Finds and loads the window module (wireframe-window.so) when a window is used, so that a run
// without one loads no library of the window system.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/interface/window_interface.h"
#include "platform/window/window_run.hpp"

namespace wf {

// Whether the environment names a graphical display (DISPLAY or WAYLAND_DISPLAY set and not
// empty). Looked at before anything is loaded.
bool graphical_display_named() noexcept;

// Where the module is looked for by a program at `program`: beside it (the build tree), then at
// the installed place compiled in (absolute: a program copied elsewhere never looks in folders
// near its copy). A program that cannot tell where it is (`program` not absolute: no /proc)
// looks only at the installed place.
std::vector<std::filesystem::path> window_module_places(const std::filesystem::path& program);

// Why a module's interface table is not the one this program was built with (its version, its
// size or a size of the structs it was built with); nullopt when it is the same.
std::optional<std::string> interface_mismatch(const wf_window_module& module);

// A module looked for at one place: its interface table once it is found to be this program's;
// else the reason, and whether a file was there but is not to be used (then no other place is
// tried: that file is what the user must hear of).
struct ModuleLoad {
  const wf_window_module* module = nullptr;
  bool refused = false;
  std::string why;
};
ModuleLoad load_window_module(const std::filesystem::path& place);

// The break key pressed while the display was being asked for a window: the run ends there.
struct BrokenWhileOpening {};

// Loads the module and opens the window; nullptr, with the reason in `why_not`, when there is no
// graphical display, no module (or one of another build), a display that does not answer
// within a few seconds, or the window cannot be opened. An ending signal while the display is
// asked ends the process by that signal; the break key throws BrokenWhileOpening.
std::unique_ptr<WindowRun> open_window(const WindowSettings& settings, std::string& why_not);

}  // namespace wf
