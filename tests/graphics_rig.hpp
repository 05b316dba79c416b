#pragma once
// A screen prepared as the run-time leaves it, and views of its pixels for the graphics tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>

#include "errors/run_time_error.hpp"
#include "graphics/screen.hpp"

namespace wf::testing {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

struct ScreenRig {
  Screen screen;
  TextCursor cursor;

  // After start-up in 80-column colour text and, unless mode is negative, select_screen_mode.
  explicit ScreenRig(int mode = 2, bool monochrome = false) {
    screen.monochrome = monochrome;
    start_up_screen(screen, cursor);
    if (mode >= 0) select_screen_mode(screen, cursor, mode);
  }

  int width() const { return screen.state.bits_per_pixel == 2 ? 320 : 640; }

  // Every pixel whose value is not 0.
  Points lit() const {
    Points points;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < width(); ++x) {
        if (pixel_value(screen, x, y) != 0) points.insert({x, y});
      }
    }
    return points;
  }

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

// The code of the run-time error that `action` raises, or -1 when it raises none.
inline int error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.code();
  }
  return -1;
}

}  // namespace wf::testing
