// SPDX-License-Identifier: MIT
#pragma once
// The aircraft as the program itself draws it for three angles: the screen's lit pixels with
// the prompt taken away, and the lines the viewer drew, in screen coordinates.
#include <vector>

#include "machine/frame.hpp"

namespace wf::icon {

struct Angles {
  int x, y, z;
};

// The view every icon shows (the README's picture): nose to the lower left, wings and fin clear
// of each other.
inline constexpr Angles icon_angles{10, 20, 30};

struct ScreenLine {
  int x0, y0, x1, y1;
};

// The lit pixels' box, ends included.
struct Box {
  int left, top, right, bottom;
  int width() const noexcept { return right - left + 1; }
  int height() const noexcept { return bottom - top + 1; }
};

struct AircraftPicture {
  Frame pixels{};  // the picture alone: the prompt's pixels are not lit
  std::vector<ScreenLine> lines;
  Box box{};
};

// Runs the program headless with the angles typed at the prompt. Throws std::runtime_error
// when the picture cannot be told apart from the prompt (it overlaps the prompt's text row or
// is empty) or when the lines and the pixels disagree.
AircraftPicture draw_aircraft(Angles angles);

}  // namespace wf::icon
