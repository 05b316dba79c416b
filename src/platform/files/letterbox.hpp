// SPDX-License-Identifier: MIT
#pragma once
// Where the screen goes in a window: the largest 4:3 rectangle that fits, centred, the rest
// black. The 640 × 200 pixels are stretched into it, each pixel 2.4 times as tall as wide, as
// the monitor showed them.
#include "machine/frame.hpp"

namespace wf {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend constexpr bool operator==(PictureRect, PictureRect) = default;
};

constexpr PictureRect letterbox(int out_w, int out_h) noexcept {
  if (out_w <= 0 || out_h <= 0) return {};
  if (out_w * 3 > out_h * 4) {  // wider than 4:3: bars left and right
    int w = out_h * 4 / 3;
    return {(out_w - w) / 2, 0, w, out_h};
  }
  int h = out_w * 3 / 4;
  return {0, (out_h - h) / 2, out_w, h};
}

// The height of the screen shown 4:3 at one image pixel per screen column: 640 × 480.
inline constexpr int four_by_three_height = 480;

// The screen row that row y of a 4:3 picture `height` rows tall shows (a 640 × 480 image, or a
// window's picture at a whole multiple of that): the row under the centre of the output row,
// floor((2y + 1) · 200 / (2 · height)). Every output row shows exactly one screen row, and every
// screen row is shown while height >= 200.
constexpr int screen_row_for(int y, int height) noexcept {
  return (2 * y + 1) * screen_height / (2 * height);
}

}  // namespace wf
