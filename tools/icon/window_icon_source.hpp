// SPDX-License-Identifier: MIT
#pragma once
// The window's icon as a C++ source file: the icon's RGBA pixels as a byte table and the
// window_icon() that the window back end sets from them (platform/window/sdl/window_icon.hpp).
#include <filesystem>

#include "icon_art.hpp"

namespace wf::icon {

// Writes `icon` as that source file; throws std::runtime_error when it cannot be written.
void write_window_icon_source(const Rgba& icon, const std::filesystem::path& file);

}  // namespace wf::icon
