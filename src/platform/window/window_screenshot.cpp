// SPDX-License-Identifier: MIT
#include "platform/window/window_screenshot.hpp"

#include <cstdint>
#include <cstring>
#include <exception>
#include <span>
#include <stdexcept>
#include <vector>

#include "machine/frame.hpp"
#include "platform/files/atomic_file.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/files/lit_colour.hpp"
#include "platform/window/screenshot_name.hpp"

namespace wf {

std::string save_window_screenshot(const std::filesystem::path& folder,
                                   const wf_window_picture& picture, std::time_t taken) {
  try {
    if (folder.empty()) throw std::runtime_error("the folder the run was started in is gone");
    const int w = int(picture.w), h = int(picture.h);
    std::vector<std::uint8_t> png;
    std::string size_note;
    // A picture bigger than any screen is saved at a whole multiple of 640 x 480 that fits the
    // bound, so that Alt+S takes neither seconds nor gigabytes.
    if (const int scale = bounded_screenshot_scale(w, h); scale != 0 || !picture.rgb) {
      const int k = scale != 0 ? scale : 1;
      Frame frame;
      std::memcpy(frame.data(), picture.frame, frame.size());
      const LitColour lit{std::uint8_t(picture.lit_rgb >> 16), std::uint8_t(picture.lit_rgb >> 8),
                          std::uint8_t(picture.lit_rgb)};
      const int sw = screen_width * k, sh = four_by_three_height * k;
      png = encode_png_rgb(sw, sh, scaled_picture(frame, lit, k));
      size_note = " at " + std::to_string(sw) + " x " + std::to_string(sh) +
                  ", the largest whole multiple of 640 x 480 within " +
                  std::to_string(screenshot_max_w) + " x " + std::to_string(screenshot_max_h);
    } else {
      const std::size_t bytes = std::size_t(w) * std::size_t(h) * 3;
      png = encode_png_rgb(w, h, std::span<const std::uint8_t>(picture.rgb, bytes));
    }
    // The first name no file holds, taken only once the picture is whole: two windows saving
    // in one folder in the same second never write over each other.
    AtomicFile file(screenshot_name(folder, taken, 1).string());
    file.write(png);
    const std::string path =
        file.commit_as_new([&](int n) { return screenshot_name(folder, taken, n).string(); });
    return "screenshot saved to " + path + size_note;
  } catch (const std::exception& e) {
    return std::string("no screenshot: ") + e.what();
  }
}

}  // namespace wf
