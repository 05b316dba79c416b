// SPDX-License-Identifier: MIT
#include "platform/window/sdl/picture_scaling.hpp"

#include <algorithm>
#include <cstddef>

namespace wf {
namespace {

// Works out where the picture goes and paints the texture for it. picture_layout fixes the
// rectangle and texture size, and paint_picture must get that same layout, as it derives its block
// sizes from it.
constexpr std::uint32_t dark = 0xFF000000;

}  // namespace

PictureLayout picture_layout(Scaling scaling, int out_w, int out_h) noexcept {
  if (out_w <= 0 || out_h <= 0) return {};
  if (scaling == Scaling::integer) {
    // A 1920 × 1080 window gives min(3, 2) = 2, so 1280 × 960 at (320, 60). Below 640 × 480 k
    // stays 1 and the offsets go negative, cropping the edges evenly.
    const int k = std::max(1, std::min(out_w / screen_width, out_h / four_by_three_height));
    const int w = screen_width * k, h = four_by_three_height * k;
    return {{(out_w - w) / 2, (out_h - h) / 2, w, h}, w, h, false};
  }
  const PictureRect r = letterbox(out_w, out_h);
  // A 1440 × 1080 rectangle gives a = 2 and b = 5, a 1280 × 1000 texture.
  const int a = std::max(1, r.w / screen_width), b = std::max(1, r.h / screen_height);
  return {r, screen_width * a, screen_height * b, true};
}

void paint_picture(const Frame& frame, const PictureLayout& layout, std::uint32_t lit,
                   std::span<std::uint32_t> pixels, int pitch) noexcept {
  const int w = layout.texture_w, h = layout.texture_h;
  if (w <= 0 || h <= 0 || pitch < w || pixels.size() < std::size_t(pitch) * std::size_t(h)) return;
  const int per_pixel = w / screen_width;
  // Starting at -1 keeps the first row from being copied from before the buffer.
  int painted = -1;  // the screen row last painted, whose texture row can be copied
  for (int y = 0; y < h; ++y) {
    const int screen_y = layout.smooth ? y / (h / screen_height) : screen_row_for(y, h);
    std::uint32_t* row = pixels.data() + std::size_t(y) * std::size_t(pitch);
    if (screen_y == painted) {
      std::copy_n(row - pitch, w, row);
      continue;
    }
    for (int x = 0; x < screen_width; ++x)
      std::fill_n(row + x * per_pixel, per_pixel, pixel_at(frame, x, screen_y) ? lit : dark);
    painted = screen_y;
  }
}

}  // namespace wf
