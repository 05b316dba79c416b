// SPDX-License-Identifier: MIT
// Line drawing: the pixel sets of the rasteriser in both directions, clamping to the screen
// edges, the last point, colours and refusals, checked on the pixels of screen memory and
// against a plain-coordinate second rasteriser over many lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "screen_rig.hpp"

namespace wf {
namespace {

using testing::error_of;
using testing::Point;
using testing::Points;
using testing::ScreenRig;

// The rasteriser stated on plain coordinates, one pixel per position along the major axis.
std::vector<Point> reference_line(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool x_major = dy < dx;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int e = major / 2, x = x1, y = y1;
  std::vector<Point> pixels;
  for (int i = 0; i <= major; ++i) {
    pixels.push_back({x, y});
    e += minor;
    if (e >= major) {
      e -= major;
      (x_major ? y : x) += x_major ? sy : sx;
    }
    (x_major ? x : y) += x_major ? sx : sy;
  }
  return pixels;
}

Points as_set(const std::vector<Point>& points) { return Points(points.begin(), points.end()); }

Points segment(int x1, int y1, int x2, int y2) { return as_set(reference_line(x1, y1, x2, y2)); }

struct LineCase {
  const char* name;
  std::int16_t x1, y1, x2, y2;
  Points pixels;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LinePixelsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePixelsTest, SetsExactlyThesePixels) {
  const LineCase& c = GetParam();
  ScreenRig rig;
  line_from(rig.screen, c.x1, c.y1);
  line_to(rig.screen, c.x2, c.y2);
  EXPECT_EQ(rig.lit(), c.pixels);
}

Points vertical(int x, int y1, int y2) {
  Points p;
  for (int y = y1; y <= y2; ++y) p.insert({x, y});
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Rasteriser, LinePixelsTest,
    ::testing::Values(
        LineCase{"WorkedExample", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        LineCase{"ShallowForwards", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        LineCase{"ShallowBackwards", 2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
        LineCase{"EqualDeltasDiagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"EqualDeltasUpLeft", 13, 9, 10, 6, {{13, 9}, {12, 8}, {11, 7}, {10, 6}}},
        LineCase{"CoincidentEnds", 321, 77, 321, 77, {{321, 77}}},
        LineCase{"SteepUpwardsAcrossBanks", 9, 5, 7, 0, segment(9, 5, 7, 0)},
        LineCase{"LeftAcrossBytes", 17, 3, 1, 4, segment(17, 3, 1, 4)},
        LineCase{"BothEndsOffScreen", -50, -7, 700, 300, segment(0, 0, 639, 199)},
        LineCase{"WhollyRightOfScreen", 700, 50, 800, 150, vertical(639, 50, 150)},
        LineCase{"WhollyAboveScreen", 100, -10, 100, -5, {{100, 0}}},
        LineCase{"OffCornerIsOnePixel", -9, 250, -1, 999, {{0, 199}}},
        LineCase{"EndBelowBottomBendsTheStroke", 300, 150, 310, 203, segment(300, 150, 310, 199)},
        LineCase{"ExtremeCoordinates", -32768, 32767, 32767, -32768, segment(0, 199, 639, 0)},
        LineCase{"WholeBottomRowLeftwards", 639, 199, 0, 199, segment(639, 199, 0, 199)},
        LineCase{"WholeRightColumnUpwards", 639, 199, 639, 0, vertical(639, 0, 199)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineDrawing, LeavesOtherPixelsOfTheSameBytesAlone) {
  // A dark line across a lit screen clears only its own pixels, and a lit line on a dark
  // screen sets only its own: each pixel is written into its byte, not the byte replaced.
  for (const int colour : {0, 1}) {
    ScreenRig rig;
    rig.screen.memory.fill(colour == 0 ? 0xFF : 0x00);
    line_from(rig.screen, 3, 7);
    line_to(rig.screen, 203, 120, std::int16_t(colour));
    EXPECT_EQ(rig.not_of_value(colour == 0 ? 1 : 0), segment(3, 7, 203, 120)) << colour;
  }
}

TEST(LineDrawing, LastPointIsKeptUnclamped) {
  ScreenRig rig;
  line_from(rig.screen, 10, 50);
  line_to(rig.screen, 700, 50);
  EXPECT_EQ(rig.screen.state.last_x, 700);
  EXPECT_EQ(rig.screen.state.last_y, 50);
  // The next line without line_from starts from the clamped last point.
  rig.screen.memory.fill(0);
  line_to(rig.screen, 639, 60);
  EXPECT_EQ(rig.lit(), vertical(639, 50, 60));
}

TEST(LineDrawing, LineToContinuesFromTheClearsPoint) {
  ScreenRig rig;
  line_to(rig.screen, 325, 100);
  EXPECT_EQ(rig.lit(), segment(320, 100, 325, 100));
}

struct ColourCase {
  std::int16_t colour;
  int pixel;  // the value drawn, or -1 for a refusal
};

class LineColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(LineColourTest, TwoColourModeDrawsTheColoursParity) {
  const ColourCase& c = GetParam();
  for (const std::uint8_t background : {0x00, 0xFF}) {
    ScreenRig rig;
    rig.screen.memory.fill(background);
    line_from(rig.screen, 5, 5);
    const ScreenState before = rig.screen.state;
    const int error = error_of([&] { line_to(rig.screen, 60, 9, c.colour); });
    if (c.pixel < 0) {
      EXPECT_EQ(error, error_code::illegal_function_call);
      EXPECT_EQ(rig.screen.state.colour_pattern, before.colour_pattern);
      EXPECT_EQ(rig.screen.state.last_x, 5);
      EXPECT_EQ(rig.screen.state.last_y, 5);
      EXPECT_EQ(rig.not_of_value(background & 1), Points{});
    } else {
      EXPECT_EQ(error, -1);
      EXPECT_EQ(rig.screen.state.colour_pattern, c.pixel ? 0xFF : 0x00);
      const int back = background & 1;
      EXPECT_EQ(rig.not_of_value(back), c.pixel == back ? Points{} : segment(5, 5, 60, 9));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, LineColourTest,
                         ::testing::Values(ColourCase{-1, 1}, ColourCase{1, 1}, ColourCase{3, 1},
                                           ColourCase{0, 0}, ColourCase{2, 0}, ColourCase{257, 1},
                                           ColourCase{256, 0}, ColourCase{-255, 1},
                                           ColourCase{4, -1}, ColourCase{255, -1},
                                           ColourCase{-2, -1}, ColourCase{0x7FFF, -1}));

TEST(LineDrawing, FourColourModeDrawsTwoBitValuesOnItsNarrowerScreen) {
  for (const int colour : {0, 1, 2, 3}) {
    ScreenRig rig(1);
    rig.screen.memory.fill(0x1B);  // pixels 0, 1, 2, 3 in every byte
    line_from(rig.screen, -5, 190);
    line_to(rig.screen, 400, 3, std::int16_t(colour));
    EXPECT_EQ(rig.screen.state.colour_pattern, colour * 0x55);
    const Points line = segment(0, 190, 319, 3);
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int expected = line.count({x, y}) ? colour : x & 3;
        ASSERT_EQ(pixel_value(rig.screen, x, y), expected) << x << "," << y << " colour " << colour;
      }
    }
  }
}

TEST(LineDrawing, RefusedInATextMode) {
  ScreenRig rig(-1);  // the start-up text mode
  EXPECT_EQ(error_of([&] { line_from(rig.screen, 12, 34); }), error_code::illegal_function_call);
  EXPECT_EQ(rig.screen.state.last_x, 12);  // stored before the refusal
  EXPECT_EQ(rig.screen.state.last_y, 34);
  EXPECT_EQ(error_of([&] { line_to(rig.screen, 56, 78); }), error_code::illegal_function_call);
  EXPECT_EQ(rig.screen.state.last_x, 12);
  EXPECT_EQ(rig.screen.state.last_y, 34);
  EXPECT_EQ(error_of([&] { line_to(rig.screen, 56, 78, 4); }), error_code::illegal_function_call);
  EXPECT_EQ(rig.screen.memory, Frame{});
}

// Many lines, end points biased to the edges and to byte and bank boundaries, each drawn on a
// lit or dark background and compared pixel for pixel with the plain-coordinate rasteriser.
void compare_with_reference(int lines, unsigned seed) {
  std::mt19937 random(seed);
  auto coordinate = [&](int limit) -> std::int16_t {
    switch (random() % 4) {
      case 0:
        return std::int16_t(int(random() % 3) - 1 + (random() % 2 ? 0 : limit - 1));
      case 1:
        return std::int16_t(int(random() % 1400) - 400);
      default:
        return std::int16_t(random() % unsigned(limit));
    }
  };
  ScreenRig rig;
  for (int i = 0; i < lines; ++i) {
    const bool lit = random() % 2;
    rig.screen.memory.fill(lit ? 0xFF : 0x00);
    const std::int16_t x1 = coordinate(640), y1 = coordinate(200);
    const std::int16_t x2 = coordinate(640), y2 = coordinate(200);
    line_from(rig.screen, x1, y1);
    line_to(rig.screen, x2, y2, lit ? 0 : 1);
    auto clamp = [](int v, int limit) { return v < 0 ? 0 : v >= limit ? limit - 1 : v; };
    const Points expected = segment(clamp(x1, 640), clamp(y1, 200), clamp(x2, 640), clamp(y2, 200));
    ASSERT_EQ(rig.not_of_value(lit ? 1 : 0), expected)
        << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
  }
}

TEST(LineDrawing, AgreesWithPlainRasteriser) { compare_with_reference(300, 1); }
TEST(LineDrawing, AgreesWithPlainRasteriserLong) { compare_with_reference(20000, 2); }

// The two-colour drawing beside a plain drawer that sets one pixel at a time in screen memory,
// the whole 16 KiB compared after every line (the bytes between and after the banks as well),
// on a background of random bytes. The background is drawn over by many lines before it is
// made again, so that a wrong write shows whatever it lands on.
class PlainDrawer {
 public:
  explicit PlainDrawer(std::uint32_t seed) : random_(seed) {}

  void noise(ScreenRig& rig) {
    for (auto& byte : rig.screen.memory) byte = std::uint8_t(random_());
    expected_ = rig.screen.memory;
  }
  // Draws the line both ways (ends unclamped, as passed) and says whether the memories agree.
  ::testing::AssertionResult draw(ScreenRig& rig, int x1, int y1, int x2, int y2,
                                  std::int16_t colour) {
    line_from(rig.screen, std::int16_t(x1), std::int16_t(y1));
    line_to(rig.screen, std::int16_t(x2), std::int16_t(y2), colour);
    auto clamp = [](int v, int limit) { return v < 0 ? 0 : v >= limit ? limit - 1 : v; };
    const int lit = colour == -1 ? 1 : colour & 1;
    for (const Point& p :
         reference_line(clamp(x1, 640), clamp(y1, 200), clamp(x2, 640), clamp(y2, 200))) {
      std::uint8_t& byte = expected_[row_offset(p.second) + std::size_t(p.first >> 3)];
      const auto bit = std::uint8_t(0x80u >> (p.first & 7));
      byte = std::uint8_t(lit ? byte | bit : byte & ~bit);
    }
    if (rig.screen.memory == expected_) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (rig.screen.memory[at] == expected_[at]) ++at;
    return ::testing::AssertionFailure()
           << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") colour " << colour
           << ": first different byte " << at;
  }
  std::mt19937& random() { return random_; }

 private:
  std::mt19937 random_;
  Frame expected_{};
};

TEST(LineDrawing, SameScreenMemoryAsPlainDrawerOverASweep) {
  // Ends on and just beyond the edges, on both sides of byte and eight-byte boundaries, in
  // both banks and at the banks' ends; from each, lines of every length class and direction.
  const int xs[] = {-3, 0,  1,  6,   7,   8,   9,   55,  56,  57,
                    63, 64, 65, 319, 320, 631, 632, 638, 639, 645};
  const int ys[] = {-2, 0, 1, 2, 98, 99, 100, 101, 197, 198, 199, 203};
  const std::int16_t colours[] = {-1, 0, 1, 2, 3, 257};
  PlainDrawer drawer(11);
  ScreenRig rig;
  auto& random = drawer.random();
  int lines = 0;
  for (const int x : xs) {
    for (const int y : ys) {
      for (const int reach : {1, 3, 9, 60, 700}) {
        for (int i = 0; i < 4; ++i) {
          if (lines++ % 64 == 0) drawer.noise(rig);
          const int x2 = x + int(random() % unsigned(2 * reach + 1)) - reach;
          const int y2 =
              y + int(random() % unsigned(2 * std::min(reach, 220) + 1)) - std::min(reach, 220);
          ASSERT_TRUE(drawer.draw(rig, x, y, x2, y2, colours[random() % 6]));
          ASSERT_TRUE(drawer.draw(rig, x2, y2, x, y, colours[random() % 6]));
        }
      }
    }
  }
  // Rows and columns whole, and the flat and steep lines of every slope through one point.
  for (int y = 0; y < 200; ++y) ASSERT_TRUE(drawer.draw(rig, 639, y, 0, y, std::int16_t(y & 1)));
  for (int x = 0; x < 640; ++x) ASSERT_TRUE(drawer.draw(rig, x, 0, x, 199, std::int16_t(x & 1)));
  for (int x = 0; x < 640; x += 3) ASSERT_TRUE(drawer.draw(rig, 317, 99, x, 0, -1));
  for (int y = 0; y < 200; ++y) ASSERT_TRUE(drawer.draw(rig, 317, 99, 639, y, 0));
}

// Lines drawn together against the same lines one by one, on random backgrounds: the same
// memory and state after, in the two-colour mode; refused with nothing changed where line_to
// could refuse one or the mode is another.
TEST(LineDrawing, LinesTogetherAreTheLinesOneByOne) {
  struct Case {
    const char* name;
    int mode;
    std::int16_t colour;
    bool together;
  };
  const Case cases[] = {
      {"two colours, the default colour", 2, -1, true},
      {"two colours, colour 0", 2, 0, true},
      {"two colours, colour 2", 2, 2, true},
      {"two colours, colour 257 (its low byte)", 2, 257, true},
      {"two colours, colour 4", 2, 4, false},
      {"four colours", 1, -1, false},
      {"a text mode", -1, -1, false},
  };
  std::mt19937 random(21);
  auto coordinate = [&](int limit) {
    return std::int16_t(random() % 8 == 0 ? int(random() % 1400) - 400
                                          : int(random() % unsigned(limit)));
  };
  for (const Case& c : cases) {
    ScreenRig together(c.mode), one_by_one(c.mode);
    for (auto& byte : together.screen.memory) byte = std::uint8_t(random());
    one_by_one.screen.memory = together.screen.memory;
    std::vector<LineEnds> lines(300);
    for (auto& l : lines) l = {coordinate(640), coordinate(200), coordinate(640), coordinate(200)};
    const ScreenState before = together.screen.state;
    const Frame memory_before = together.screen.memory;
    ASSERT_EQ(draw_lines(together.screen, lines, c.colour), c.together) << c.name;
    if (!c.together) {
      EXPECT_EQ(together.screen.memory, memory_before) << c.name;
      EXPECT_EQ(std::memcmp(&together.screen.state, &before, sizeof before), 0) << c.name;
      continue;
    }
    for (const auto& l : lines) {
      line_from(one_by_one.screen, l[0], l[1]);
      line_to(one_by_one.screen, l[2], l[3], c.colour);
    }
    EXPECT_EQ(together.screen.memory, one_by_one.screen.memory) << c.name;
    EXPECT_EQ(std::memcmp(&together.screen.state, &one_by_one.screen.state, sizeof before), 0)
        << c.name;
  }
  // No lines: nothing to draw, and nothing changed.
  ScreenRig rig;
  const ScreenState before = rig.screen.state;
  EXPECT_TRUE(draw_lines(rig.screen, {}, -1));
  EXPECT_EQ(rig.screen.memory, Frame{});
  EXPECT_EQ(std::memcmp(&rig.screen.state, &before, sizeof before), 0);
}

TEST(LineDrawing, SameScreenMemoryAsPlainDrawerLong) {
  // Random lines, mostly short like a picture's strokes, their ends biased as above.
  PlainDrawer drawer(12);
  ScreenRig rig;
  auto& random = drawer.random();
  auto coordinate = [&](int limit) {
    switch (random() % 4) {
      case 0:
        return int(random() % 3) - 1 + (random() % 2 ? 0 : limit - 1);
      case 1:
        return int(random() % 1400) - 400;
      default:
        return int(random() % unsigned(limit));
    }
  };
  for (int i = 0; i < 400000; ++i) {
    if (i % 256 == 0) drawer.noise(rig);
    const int x1 = coordinate(640), y1 = coordinate(200);
    const int reach = i % 4 == 0 ? 700 : i % 4 == 1 ? 80 : 20;
    int x2 = x1 + int(random() % unsigned(2 * reach + 1)) - reach;
    int y2 = y1 + int(random() % unsigned(2 * reach + 1)) - reach;
    if (i % 16 == 0) x2 = coordinate(640), y2 = coordinate(200);
    ASSERT_TRUE(drawer.draw(rig, x1, y1, x2, y2, std::int16_t(int(random() % 5) - 1)));
  }
}

}  // namespace
}  // namespace wf
