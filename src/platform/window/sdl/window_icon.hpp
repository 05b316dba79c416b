// SPDX-License-Identifier: MIT
#pragma once
// The window's icon: the aircraft as the program draws it, made into icon pixels at build time.
#include <cstdint>
#include <span>

namespace wf {

struct WindowIcon {
  int size = 0;                        // square
  std::span<const std::uint8_t> rgba;  // size × size × 4, rows from the top
};

const WindowIcon& window_icon() noexcept;

}  // namespace wf
