// SPDX-License-Identifier: MIT
#pragma once
// The graphics tests' helpers: a screen prepared as the run-time leaves it, the pixels lit on it,
// the pixels of a text cell, and the comparison with a golden image.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/font.hpp"
#include "graphics/screen.hpp"
#include "machine/frame.hpp"
#include "raised_error.hpp"

namespace wf::testing {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

// A screen after start-up in 80-column colour text and, unless mode is negative,
// select_screen_mode.
struct ScreenRig {
  Screen screen;
  TextCursor cursor;

  explicit ScreenRig(int mode = 2, bool monochrome = false) {
    screen.monochrome = monochrome;
    start_up_screen(screen, cursor);
    if (mode >= 0) select_screen_mode(screen, cursor, mode);
  }

  int width() const { return screen.state.bits_per_pixel == 2 ? 320 : 640; }

  // Every pixel whose value is not 0.
  Points lit() const { return not_of_value(0); }

  // Every pixel whose value differs from `value`.
  Points not_of_value(int value) const {
    Points points;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < width(); ++x) {
        if (pixel_value(screen, x, y) != value) points.insert({x, y});
      }
    }
    return points;
  }
};

// The eight pixel rows of a text cell of the two-colour screen.
inline Glyph cell_pixels(const Frame& frame, int row, int column) {
  Glyph g{};
  for (int r = 0; r < 8; ++r) {
    g[std::size_t(r)] = frame[row_offset(8 * (row - 1) + r) + std::size_t(column - 1)];
  }
  return g;
}

// The frame as the golden images hold it: a binary PBM (P4) of 640 x 200, the rows in screen
// order. The screen lights a pixel with bit 1, and P4 inks one with bit 1, ink being the dark
// colour: every byte is inverted. (The rig writes its own images, so that a graphics test needs
// nothing of the platform's image files.)
inline std::vector<std::uint8_t> golden_bytes(const Frame& frame) {
  const std::string header = "P4\n640 " + std::to_string(screen_height) + "\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  for (int y = 0; y < screen_height; ++y) {
    for (std::size_t b = 0; b < row_bytes; ++b)
      out.push_back(std::uint8_t(~frame[row_offset(y) + b]));
  }
  return out;
}

inline void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Compares the frame with the golden image `name`.pbm. On a difference the frame is written as
// `name`-ACTUAL.pbm into the build folder for a reviewer; WIREFRAME_WRITE_GOLDEN=1 writes the
// golden image itself.
inline void expect_golden(const Frame& frame, const std::string& name) {
  const std::string golden_path = std::string(WIREFRAME_GOLDEN) + "/" + name + ".pbm";
  const std::vector<std::uint8_t> made = golden_bytes(frame);
  if (std::getenv("WIREFRAME_WRITE_GOLDEN")) write_bytes(golden_path, made);
  std::ifstream in(golden_path, std::ios::binary);
  ASSERT_TRUE(in) << golden_path << " is missing (WIREFRAME_WRITE_GOLDEN=1 writes it)";
  const std::vector<std::uint8_t> golden{std::istreambuf_iterator<char>(in), {}};
  if (golden == made) return;
  const std::string actual = std::string(WIREFRAME_ACTUAL) + "/" + name + "-ACTUAL.pbm";
  write_bytes(actual, made);
  ADD_FAILURE() << "the frame differs from " << golden_path << "; see " << actual;
}

}  // namespace wf::testing
