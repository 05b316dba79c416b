// SPDX-License-Identifier: MIT
#pragma once
// The file an Alt+S screenshot goes to, and the picture it holds when the window is too big to
// save as it is shown.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <vector>

#include "machine/frame.hpp"
#include "platform/files/lit_colour.hpp"
#include "platform/window/interface/window_interface.h"

namespace wf {

// The n-th name (from 1) a screenshot taken at `now` may have in `folder`:
// wireframe-YYYYMMDD-HHMMSS.png, then with -2, -3 ... added, for when the names before are
// taken (AtomicFile::commit_as_new takes the first free one).
std::filesystem::path screenshot_name(const std::filesystem::path& folder, std::time_t now, int n);

// The largest saved picture: a window bigger than this is saved at the largest whole multiple
// of 640 x 480 that fits (7680 x 5760), not at its own size.
inline constexpr int screenshot_max_w = int(WF_WINDOW_PICTURE_MAX_W),
                     screenshot_max_h = int(WF_WINDOW_PICTURE_MAX_H);

// The whole multiple of 640 x 480 a picture of w x h is saved at; 0 when it is saved as shown.
int bounded_screenshot_scale(int w, int h) noexcept;

// The screen's 4:3 picture, every pixel of the 640 x 480 image a square of `scale` pixels, lit
// pixels in `lit` and the rest black: 8-bit RGB, rows top to bottom.
std::vector<std::uint8_t> scaled_picture(const Frame& frame, LitColour lit, int scale);

}  // namespace wf
