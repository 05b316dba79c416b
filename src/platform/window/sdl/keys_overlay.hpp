// SPDX-License-Identifier: MIT
#pragma once
// The window's own keys, drawn over the screen in the screen's own font (F1 or Alt+H), so that
// they are seen where the picture is, at every scale and in every colour.
#include "machine/frame.hpp"

namespace wf {

// `screen` with a box of the window's keys over its middle rows.
Frame with_window_keys(const Frame& screen) noexcept;

}  // namespace wf
