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

namespace {

// The picture as a PNG file's bytes, and a note on its size when it is not the window's.
std::vector<std::uint8_t> encode(const wf_window_picture& picture, std::string& size_note) {
  const int w = int(picture.w), h = int(picture.h);
  // A picture bigger than any screen is saved at a whole multiple of 640 x 480 that fits the
  // bound, so that Alt+S takes neither seconds nor gigabytes.
  if (const int scale = bounded_screenshot_scale(w, h); scale != 0 || !picture.rgb) {
    const int k = scale != 0 ? scale : 1;
    Frame frame;
    std::memcpy(frame.data(), picture.frame, frame.size());
    const LitColour lit{std::uint8_t(picture.lit_rgb >> 16), std::uint8_t(picture.lit_rgb >> 8),
                        std::uint8_t(picture.lit_rgb)};
    const int sw = screen_width * k, sh = four_by_three_height * k;
    size_note = " at " + std::to_string(sw) + " x " + std::to_string(sh) +
                ", the largest whole multiple of 640 x 480 within " +
                std::to_string(screenshot_max_w) + " x " + std::to_string(screenshot_max_h);
    return encode_png_rgb(sw, sh, scaled_picture(frame, lit, k));
  }
  const std::size_t bytes = std::size_t(w) * std::size_t(h) * 3;
  return encode_png_rgb(w, h, std::span<const std::uint8_t>(picture.rgb, bytes));
}

// Writes `png` under the first free name of `taken` in `folder`; the path it went to.
std::string save_in(const std::filesystem::path& folder, const std::vector<std::uint8_t>& png,
                    std::time_t taken) {
  // The first name no file holds, taken only once the picture is whole: two windows saving in
  // one folder in the same second never write over each other.
  AtomicFile file(screenshot_name(folder, taken, 1).string());
  file.write(png);
  return file.commit_as_new([&](int n) { return screenshot_name(folder, taken, n).string(); });
}

}  // namespace

std::string save_window_screenshot(const std::vector<std::filesystem::path>& folders,
                                   const wf_window_picture& picture, std::time_t taken) {
  std::string size_note;
  std::vector<std::uint8_t> png;
  try {
    png = encode(picture, size_note);
  } catch (const std::exception& e) {
    return std::string("no screenshot: ") + e.what();
  }
  // Where the first folder cannot be written, the next: what went wrong there is said.
  std::string first_problem;
  for (const auto& folder : folders) {
    try {
      if (folder.empty()) throw std::runtime_error("the folder the run was started in is gone");
      const std::string path = save_in(folder, png, taken);
      return "screenshot saved to " + path + size_note +
             (first_problem.empty() ? "" : " (" + first_problem + ")");
    } catch (const std::exception& e) {
      if (first_problem.empty()) first_problem = e.what();
    }
  }
  return "no screenshot: " + (first_problem.empty() ? std::string("no folder") : first_problem);
}

}  // namespace wf
