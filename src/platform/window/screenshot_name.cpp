// SPDX-License-Identifier: MIT
#include "platform/window/screenshot_name.hpp"

#include <algorithm>
#include <string>

#include "platform/files/image_file.hpp"
#include "platform/files/letterbox.hpp"

namespace wf {

// An `n` of 1 or less adds nothing and 2 adds "-2" before ".png", so pictures of the same second
// can have different names. The stamp is in local time.
std::filesystem::path screenshot_name(const std::filesystem::path& folder, std::time_t now, int n) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string suffix = n > 1 ? "-" + std::to_string(n) : "";
  return folder / ("wireframe-" + std::string(stamp) + suffix + ".png");
}

// 0 means the size is within both limits. Otherwise the result is the largest whole scale at which
// both sides fit, the smaller quotient deciding.
int bounded_screenshot_scale(int w, int h) noexcept {
  if (w <= screenshot_max_w && h <= screenshot_max_h) return 0;
  return std::min(screenshot_max_w / screen_width, screenshot_max_h / four_by_three_height);
}

// Builds each row once at full width, three bytes a pixel, then appends it `scale` times to
// stretch it downwards.
std::vector<std::uint8_t> scaled_picture(const Frame& frame, LitColour lit, int scale) {
  const std::size_t w = std::size_t(screen_width) * std::size_t(scale);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(w * std::size_t(four_by_three_height) * std::size_t(scale) * 3);
  std::vector<std::uint8_t> row(w * 3);
  for (int y = 0; y < four_by_three_height; ++y) {
    const std::uint8_t* bits = image_row(frame, Aspect::four_by_three, y);
    for (int x = 0; x < screen_width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      const bool on = (bits[x >> 3] >> (7 - (x & 7))) & 1;
      for (int k = 0; k < scale; ++k) {
        std::uint8_t* px = &row[(std::size_t(x) * std::size_t(scale) + std::size_t(k)) * 3];
        px[0] = on ? lit.r : 0;
        px[1] = on ? lit.g : 0;
        px[2] = on ? lit.b : 0;
      }
    }
    for (int k = 0; k < scale; ++k) rgb.insert(rgb.end(), row.begin(), row.end());
  }
  return rgb;
}

}  // namespace wf
