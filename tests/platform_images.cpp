/*
 * Checks what a 640 x 200 one-bit frame becomes when it is saved: a PNG, a PBM or a numbered
 * series of images. The image tests draw a fixed pattern, encode it in memory and compare the
 * result with pixel_at, reading the PNG through libpng and the PBM bit by bit. The recorder tests
 * show frames that differ in one lit pixel, then use that difference to tell which frame was
 * written, passed on or kept as the final screen. Their files go to a folder made for the test and
 * removed after it.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/frame_recorder.hpp"
#include "platform/image_file.hpp"

namespace wf {
namespace {

// The leftmost pixel of a byte is its top bit: x = 10 is byte 1 of the row, mask 0x80 >> 2 = 0x20.
// Coordinates are not checked, so callers stay within 640 x 200.
void light(Frame& f, int x, int y) {
  f[row_offset(y) + std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
}

// A frame with lit pixels at the corners, on an odd and an even row, and a diagonal.
Frame pattern() {
  Frame f{};
  for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 199}, {639, 199}, {5, 1}, {6, 2}})
    light(f, x, y);
  for (int i = 0; i < 200; ++i) light(f, i * 3, i);
  return f;
}

std::vector<std::uint8_t> decode_png_grey(const std::vector<std::uint8_t>& bytes, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
  // The format must be set between the two calls, because PNG_IMAGE_SIZE and the final read both
  // depend on it.
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  w = int(image.width);
  h = int(image.height);
  return pixels;
}

TEST(Images, PngHoldsEveryPixelWhiteOnBlack) {
  Frame f = pattern();
  int w = 0, h = 0;
  auto pixels = decode_png_grey(encode_png(f), w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(pixels[std::size_t(y * 640 + x)], pixel_at(f, x, y) ? 255 : 0) << x << "," << y;
}

TEST(Images, PbmRowsAreInScreenOrderAndLitIsBitZero) {
  Frame f = pattern();
  auto bytes = encode_pbm(f);
  const std::string header = "P4\n640 200\n";
  ASSERT_EQ(bytes.size(), header.size() + 200 * 80);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(header.size())), header);
  auto bit = [&](int x, int y) {
    return (bytes[header.size() + std::size_t(y * 80 + x / 8)] >> (7 - x % 8)) & 1;
  };
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(bit(x, y), pixel_at(f, x, y) ? 0 : 1) << x << "," << y;
}

TEST(Images, FormatFollowsTheExtension) {
  EXPECT_EQ(image_format_for("a.png"), ImageFormat::png);
  EXPECT_EQ(image_format_for("dir.x/B.PNG"), ImageFormat::png);
  EXPECT_EQ(image_format_for("a.pbm"), ImageFormat::pbm);
  for (const char* name : {"a.jpg", "png", "a.png.txt", ""}) EXPECT_FALSE(image_format_for(name));
  EXPECT_THROW(write_image(Frame{}, "/nonexistent-dir/x.png"), std::runtime_error);
  EXPECT_THROW(write_image(Frame{}, "x.gif"), std::runtime_error);
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("wf-recorder-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

using Recorder = TempDir;

// Of the five moments shown, only the two line starts give numbered files; the key wait, the
// screen before the break and the end are still passed on, so the display counts five.
TEST_F(Recorder, WritesOneNumberedImagePerNewLineAndKeepsTheFinalScreen) {
  struct Shown : Display {
    int count = 0;
    void show(const Frame&, ShowMoment) override { ++count; }
  } shown;
  FrameRecorder rec(&shown, dir);
  Frame a{}, b{}, c{}, d{};
  light(a, 1, 1);
  light(b, 2, 2);
  light(c, 3, 3);
  light(d, 4, 4);
  rec.show(a, ShowMoment::line_start);
  rec.show(b, ShowMoment::key_wait);
  rec.show(b, ShowMoment::line_start);
  rec.show(c, ShowMoment::before_break);
  rec.show(d, ShowMoment::end);
  EXPECT_EQ(shown.count, 5);
  EXPECT_EQ(rec.frames_written(), 2);
  std::ifstream f1(dir / "frame-00001.png", std::ios::binary), f2(dir / "frame-00002.png");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> png1((std::istreambuf_iterator<char>(f1)), {});
  EXPECT_EQ(png1, encode_png(a));
  EXPECT_TRUE(f2.good());
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-00003.png"));
  EXPECT_EQ(rec.final_screen(true), c);   // the input ran out: before the break text
  EXPECT_EQ(rec.final_screen(false), d);  // an error or the break key: the screen at the end
}

// With no display to pass frames to and no folder, show must still keep the screen, and asking
// before the first one gives a blank frame.
TEST(RecorderFallback, AScreenIsAlwaysThere) {
  FrameRecorder rec(nullptr, {});
  EXPECT_EQ(rec.final_screen(true), Frame{});
  Frame a{};
  light(a, 9, 9);
  rec.show(a, ShowMoment::line_start);
  EXPECT_EQ(rec.final_screen(false), a);
}

}  // namespace
}  // namespace wf
