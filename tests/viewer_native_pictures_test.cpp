// SPDX-License-Identifier: MIT
// The benchmarks' native yardsticks draw the same picture: the optimised form lights exactly
// the pixels of the plain form for each of the benchmark's angle triples.
#include <gtest/gtest.h>

#include <cstring>

#include "native_pictures.hpp"

namespace wf {
namespace {

TEST(NativePictures, OptimisedFormDrawsThePlainFormsPixels) {
  const native::Model model = native::model_of(native::joined_records());
  native::OptimisedPicture optimised(model);
  static std::uint8_t plain[native::width * native::height];
  static native::BitPicture fast;
  for (const auto& t : native::make_angles()) {
    native::plain_picture(
        model, float(t[0]), float(t[1]), float(t[2]), [] { std::memset(plain, 0, sizeof plain); },
        [](int x1, int y1, int x2, int y2) { native::plain_line(plain, x1, y1, x2, y2); });
    optimised.draw(fast, float(t[0]), float(t[1]), float(t[2]));
    int lit = 0, differing = 0;
    for (int y = 0; y < native::height; ++y) {
      for (int x = 0; x < native::width; ++x) {
        const bool want = plain[y * native::width + x] != 0;
        lit += want;
        differing += want != fast.lit(x, y);
      }
    }
    EXPECT_EQ(differing, 0) << t[0] << "," << t[1] << "," << t[2];
    EXPECT_GT(lit, 500) << t[0] << "," << t[1] << "," << t[2];  // a whole aircraft was drawn
  }
}

}  // namespace
}  // namespace wf
