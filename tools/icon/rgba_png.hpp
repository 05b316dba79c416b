// SPDX-License-Identifier: MIT
#pragma once
// Writes RGBA pixels as an 8-bit PNG with an alpha channel.
#include <string>

#include "icon_art.hpp"

namespace wf::icon {

// Throws std::runtime_error when the file cannot be written.
void write_rgba_png(const Rgba& image, const std::string& path);

}  // namespace wf::icon
