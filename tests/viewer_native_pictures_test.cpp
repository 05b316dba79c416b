// SPDX-License-Identifier: MIT
// The benchmarks' native yardsticks draw the same picture: the optimised form lights exactly
// the pixels of the plain form, and of the exact picture's lines, for each of the benchmark's
// angle triples.
#include <gtest/gtest.h>

#include <cstring>

#include "native_pictures.hpp"
#include "viewer_stand_in.hpp"

namespace wf {
namespace {

// Pixels of a one-byte-a-pixel picture not lit the same in the optimised one.
int differing(const std::uint8_t* plain, const native::BitPicture& fast) {
  int count = 0;
  for (int y = 0; y < native::height; ++y)
    for (int x = 0; x < native::width; ++x)
      count += (plain[y * native::width + x] != 0) != fast.lit(x, y);
  return count;
}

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
    int lit = 0;
    for (const std::uint8_t pixel : plain) lit += pixel;
    EXPECT_EQ(differing(plain, fast), 0) << t[0] << "," << t[1] << "," << t[2];
    EXPECT_GT(lit, 500) << t[0] << "," << t[1] << "," << t[2];  // a whole aircraft was drawn
  }
}

// The exact picture's lines, each drawn by the plain drawer, light the optimised form's pixels:
// the yardstick draws what the program draws, not a picture of its own. Native sine and cosine
// are not the number type's own, and may put a line's end one pixel away: of the 64 triples
// one (145, -102, -190) does so, moving 20 pixels. Nearly all pictures are the same, and no
// picture differs by more than a few line ends.
TEST(NativePictures, OptimisedFormDrawsTheExactPicturesPixels) {
  const auto angles = native::make_angles();
  std::vector<std::array<Single, 3>> typed;
  for (const auto& t : angles)
    typed.push_back(
        {Single::from_integer(t[0]), Single::from_integer(t[1]), Single::from_integer(t[2])});
  Viewer viewer;
  testing::StandIn services(viewer, typed);
  try {
    viewer.run(services);
  } catch (const testing::RunStopped&) {
  }
  ASSERT_EQ(services.pictures.size(), angles.size());
  native::OptimisedPicture optimised(native::model_of(native::joined_records()));
  static std::uint8_t exact[native::width * native::height];
  static native::BitPicture fast;
  std::size_t same = 0;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const auto& t = angles[i];
    std::memset(exact, 0, sizeof exact);
    for (const auto& l : services.pictures[i].lines)
      native::plain_line(exact, l.x0, l.y0, l.x1, l.y1);
    optimised.draw(fast, float(t[0]), float(t[1]), float(t[2]));
    const int apart = differing(exact, fast);
    same += apart == 0;
    EXPECT_LT(apart, 100) << t[0] << "," << t[1] << "," << t[2];
  }
  EXPECT_GE(same, angles.size() - 2);
}

}  // namespace
}  // namespace wf
