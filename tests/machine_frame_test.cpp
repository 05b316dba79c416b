// SPDX-License-Identifier: MIT
// The screen memory's layout as every consumer reads it: even rows in the first bank, odd rows in
// the second, 80 bytes a row, the leftmost pixel in a byte's top bit.
#include <gtest/gtest.h>

#include <cstddef>

#include "machine/frame.hpp"

namespace wf {
namespace {

TEST(FrameLayout, RowsAlternateBetweenTheTwoBanks) {
  struct Case {
    int y;
    std::size_t offset;
  };
  const Case cases[] = {{0, 0}, {1, 8192}, {2, 80}, {3, 8272}, {198, 7920}, {199, 16112}};
  for (const Case& c : cases) EXPECT_EQ(row_offset(c.y), c.offset) << "row " << c.y;
  // The last byte of the last row is the last byte of the frame's used part of the second bank.
  EXPECT_LE(row_offset(screen_height - 1) + row_bytes, frame_bytes);
}

TEST(FrameLayout, PixelsAreReadMostSignificantBitFirst) {
  Frame frame{};
  frame[row_offset(3) + 2] = 0x81;  // pixels 16 and 23 of row 3
  for (int x = 0; x < screen_width; ++x) {
    for (int y = 2; y <= 4; ++y) {
      const bool lit = y == 3 && (x == 16 || x == 23);
      EXPECT_EQ(pixel_at(frame, x, y), lit) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace wf
