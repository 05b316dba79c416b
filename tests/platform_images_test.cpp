// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "gif_frames.hpp"
#include "platform/files/atomic_file.hpp"
#include "platform/files/final_screen.hpp"
#include "platform/files/frame_recorder.hpp"
#include "platform/files/gif_coder.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/files/movie_file.hpp"
#include "platform/files/output_names.hpp"
#include "platform/files/run_deflate.hpp"
#include "platform/keys/keys.hpp"

namespace wf {
namespace {

// Sets one pixel and leaves the others. The byte is x / 8 within the row and the leftmost pixel is
// the top bit, so x = 639 is bit 0 of byte 79. row_offset supplies the start of the row, so
// callers need not know the order in which a frame stores its rows.
void light(Frame& f, int x, int y) {
  f[row_offset(y) + std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
}

// A frame with lit pixels at the corners, on an odd and an even row, and a diagonal.
Frame pattern() {
  Frame f{};
  for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 199}, {639, 199}, {5, 1}, {6, 2}})
    light(f, x, y);
  // Steps of three pixels reach each of the eight bit positions within a byte, so a reversed or
  // shifted bit order shows up.
  for (int i = 0; i < 200; ++i) light(f, i * 3, i);
  return f;
}

Frame lit_at(int x, int y) {
  Frame f{};
  light(f, x, y);
  return f;
}

// The screen row that image row y shows, as the images are specified.
int expected_screen_row(Aspect aspect, int y) {
  // The centre of image row y is (y + 1/2) x 200 / 480 screen rows down, written in whole numbers.
  // Row 2 gives 1000 / 960 = 1 and row 479 gives 191800 / 960 = 199. The formula is repeated here
  // instead of calling screen_row_for, so the pictures are checked independently of it.
  return aspect == Aspect::raw ? y : (2 * y + 1) * 200 / 960;
}

// A file that cannot be opened reads as an empty vector, so a missing file shows as a failed
// comparison.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

struct Decoded {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels;  // one byte per pixel, as the format asked for
};

// The caller chooses the pixel layout: PNG_FORMAT_GRAY gives one byte a pixel and PNG_FORMAT_RGB
// three. If the header cannot be read, the empty result has zero width and height, and the
// callers' size checks fail.
Decoded decode_png(const std::vector<std::uint8_t>& bytes, png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded d;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "not a PNG: " << image.message;
    return d;
  }
  image.format = format;
  d.pixels.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.pixels.data(), 0, nullptr));
  d.w = int(image.width);
  d.h = int(image.height);
  return d;
}

// The image data of a PNG file, its IDAT chunks inflated as one stream; nullopt unless that
// stream ends exactly where the last IDAT does (nothing written after the last row).
std::optional<std::vector<std::uint8_t>> image_data(const std::vector<std::uint8_t>& png) {
  std::vector<std::uint8_t> deflated;
  // A PNG is 8 signature bytes and then chunks, each with a 4-byte length, a 4-byte type, the data
  // and a 4-byte checksum. The step is therefore 12 plus the length, and the length is stored high
  // byte first.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::size_t length = std::size_t(png[at]) << 24 | std::size_t(png[at + 1]) << 16 |
                               std::size_t(png[at + 2]) << 8 | png[at + 3];
    if (std::equal(&png[at + 4], &png[at + 8], "IDAT"))
      deflated.insert(deflated.end(), &png[at + 8], &png[at + 8 + length]);
    at += 12 + length;
  }
  // One mebibyte is ample for the small images tested. Z_FINISH asks for the whole stream in a
  // single call, so a stream that did not fit would not reach Z_STREAM_END and would give nullopt.
  std::vector<std::uint8_t> out(1 << 20);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = deflated.data();
  z.avail_in = uInt(deflated.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int status = inflate(&z, Z_FINISH);
  // Input left over after the end of the stream also counts as a failure.
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  out.resize(z.total_out);
  // Frees zlib's state before either return.
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

// The runs' stream inflates, its checksum checked by zlib, to exactly the bytes given: runs of
// every length about the copy limits, noise, and the screens the images are made of.
TEST(RunDeflate, InflatesToItsInputAndItsChecksum) {
  std::mt19937 random(3);
  std::vector<std::vector<std::uint8_t>> inputs = {{}, {0}, {7, 7}, {0xFF, 0, 0xFF}};
  for (const std::size_t n : {3u, 4u, 5u, 258u, 259u, 260u, 261u, 262u, 516u, 517u, 518u, 70000u})
    for (const std::uint8_t byte : {0x00, 0xFF, 0x5A}) {
      std::vector<std::uint8_t> run(n, byte);
      run.push_back(1);
      inputs.push_back(run);
      inputs.emplace_back(n, byte);
    }
  std::vector<std::uint8_t> noise(50000), sparse(200000);
  for (auto& byte : noise) byte = std::uint8_t(random());
  for (auto& byte : sparse) byte = random() % 50 == 0 ? std::uint8_t(random()) : 0;
  inputs.push_back(noise);
  inputs.push_back(sparse);
  // Runs whose checksum sums pass 2^32 and a run of 2^24, where the sums are reduced.
  std::vector<std::uint8_t> long_runs((std::size_t{1} << 24) - 1, 0xFF);
  long_runs.insert(long_runs.end(), (std::size_t{1} << 24) - 1, 0xFE);
  long_runs.insert(long_runs.end(), std::size_t{1} << 24, 7);
  long_runs.push_back(1);
  inputs.push_back(long_runs);
  for (const Frame& f : {pattern(), Frame{}, lit_at(639, 199)})
    inputs.emplace_back(f.begin(), f.end());
  for (const auto& input : inputs) {
    std::vector<std::uint8_t> stream = {0xAB};  // appended after what is there
    run_deflate(input, stream);
    ASSERT_EQ(stream[0], 0xAB);
    std::vector<std::uint8_t> out(input.size() + 1);
    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = stream.data() + 1;
    z.avail_in = uInt(stream.size() - 1);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << input.size() << " bytes";
    EXPECT_EQ(z.avail_in, 0u) << input.size() << " bytes";
    out.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_TRUE(out == input) << input.size() << " bytes";
  }
}

TEST(RowMapping, EachOutputRowShowsTheScreenRowUnderItsCentre) {
  struct Case {
    int y, height, row;
  } cases[] = {{0, 480, 0}, {1, 480, 0},     {2, 480, 1}, {3, 480, 1},     {4, 480, 1},
               {5, 480, 2}, {479, 480, 199}, {0, 200, 0}, {123, 200, 123}, {199, 200, 199},
               {0, 960, 0}, {4, 960, 0},     {5, 960, 1}, {959, 960, 199}};
  for (auto c : cases) EXPECT_EQ(screen_row_for(c.y, c.height), c.row) << c.y << " of " << c.height;
  // At 480 rows every screen row is shown, on two or three image rows, in order.
  std::vector<int> shown(200);
  // 480 / 200 = 2.4, so a screen row gets two or three image rows; a count of 0 or 1 would mean
  // that a row was lost or squeezed.
  for (int y = 0; y < 480; ++y) ++shown[std::size_t(screen_row_for(y, 480))];
  for (int n : shown) EXPECT_TRUE(n == 2 || n == 3);
}

// Each TEST_P of this suite runs once for the raw 200-row shape and once for the 480-row shape.
class Aspects : public ::testing::TestWithParam<Aspect> {};
INSTANTIATE_TEST_SUITE_P(Images, Aspects, ::testing::Values(Aspect::raw, Aspect::four_by_three));

TEST_P(Aspects, PngIsOneBitGreyHoldingEveryPixelWhiteOnBlack) {
  const Aspect aspect = GetParam();
  Frame f = pattern();
  auto bytes = encode_png(f, aspect);
  // Bytes 24 and 25 follow the signature (8), the chunk length and type (8) and the width and
  // height (8), so the size must be known before they are read.
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(bytes[24], 1);  // IHDR: bit depth
  EXPECT_EQ(bytes[25], 0);  // IHDR: colour type greyscale
  Decoded d = decode_png(bytes, PNG_FORMAT_GRAY);
  // The dimensions are asserted before the loops, which index the pixels by them.
  ASSERT_EQ(d.w, 640);
  ASSERT_EQ(d.h, image_height(aspect));
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(d.pixels[std::size_t(y * 640 + x)],
                pixel_at(f, x, expected_screen_row(aspect, y)) ? 255 : 0)
          << x << "," << y;
}

TEST_P(Aspects, PbmRowsAreInScreenOrderAndLitIsBitZero) {
  const Aspect aspect = GetParam();
  Frame f = pattern();
  auto bytes = encode_pbm(f, aspect);
  const int h = image_height(aspect);
  const std::string header = "P4\n640 " + std::to_string(h) + "\n";
  ASSERT_EQ(bytes.size(), header.size() + std::size_t(h) * 80);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(header.size())), header);
  auto bit = [&](int x, int y) {
    // PBM packs pixels from the top bit down: x = 10 is byte 1 of its row, shifted right by 7 - 2
    // = 5. Here 1 means black, hence the inverted expectation below.
    return (bytes[header.size() + std::size_t(y * 80 + x / 8)] >> (7 - x % 8)) & 1;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(bit(x, y), pixel_at(f, x, expected_screen_row(aspect, y)) ? 0 : 1) << x << "," << y;
}

// One encoder is used for different contents and for alternating heights of 200 and 480, with the
// first picture repeated at the end. State left over from an earlier image would make its bytes
// differ from those of a fresh encoder.
TEST(Images, AnEncoderKeptForManyImagesWritesWhatAFreshOneWrites) {
  PngEncoder kept;
  const Frame frames[] = {pattern(), Frame{}, lit_at(639, 199), pattern()};
  for (const Frame& f : frames)
    for (Aspect a : {Aspect::raw, Aspect::four_by_three}) {
      auto bytes = kept.encode(f, a);
      EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), encode_png(f, a));
    }
}

TEST(Images, FormatAndAspectFollowTheirNames) {
  EXPECT_EQ(image_format_for("a.png"), ImageFormat::png);
  EXPECT_EQ(image_format_for("dir.x/B.PNG"), ImageFormat::png);
  EXPECT_EQ(image_format_for("a.pbm"), ImageFormat::pbm);
  // Only a final extension counts: a bare "png" has no dot, and "a.png.txt" ends in something
  // else. Case is ignored in extensions but not in aspect names, where "RAW" is refused.
  for (const char* name : {"a.jpg", "png", "a.png.txt", ""}) EXPECT_FALSE(image_format_for(name));
  EXPECT_EQ(aspect_named("raw"), Aspect::raw);
  EXPECT_EQ(aspect_named("4:3"), Aspect::four_by_three);
  for (const char* name : {"", "4/3", "RAW", "16:9"}) EXPECT_FALSE(aspect_named(name));
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("wf-images-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process numbers are reused, so a folder left by an interrupted run could have this name. Old
    // files in it would break the tests that compare names() with an exact list.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The names in the folder, to show that no temporary file was left.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (auto& e : std::filesystem::directory_iterator(dir)) all.push_back(e.path().filename());
    // Directory iteration has no fixed order.
    std::sort(all.begin(), all.end());
    return all;
  }
  std::filesystem::path dir;
};

using AtomicWrites = TempDir;

// Files may grow to `limit` bytes while it lives; a write beyond fails with EFBIG, as on a full
// disk, rather than ending the process.
class FileSizeLimit {
 public:
  // By default SIGXFSZ would end the process, so it is ignored before the limit is lowered. Only
  // the soft limit changes, which lets the destructor raise it again without privileges. The limit
  // covers the whole process, so keep the object's scope small.
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved_;
    l.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &l);
  }
  // The limit is restored first, so there is no moment when the low limit is in force with the old
  // signal action.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(AtomicWrites, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
  const auto png = dir / "shot.png", pbm = dir / "shot.pbm";
  write_image(pattern(), png.string());
  const auto old_png = read_file(png);
  {
    // A 4:3 PBM alone needs 480 x 80 = 38400 bytes of pixels, far beyond 100.
    FileSizeLimit limit(100);
    for (const auto& path : {png, pbm}) {
      try {
        write_image(Frame{}, path.string(), Aspect::four_by_three);
        ADD_FAILURE() << "no error writing " << path;
      } catch (const OutputError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + path.string() + ": File too large");
      }
    }
  }
  EXPECT_EQ(read_file(png), old_png);
  EXPECT_EQ(names(), std::vector<std::string>{"shot.png"});
}

TEST_F(AtomicWrites, AWriteThatCannotStartSaysWhy) {
  std::filesystem::create_directory(dir / "sub.png");
  struct Case {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {{dir / "missing" / "x.png", "No such file or directory"},
               {dir / "sub.png", "it is a folder"},
               {dir / "x.gif", "the image name must end in .png or .pbm"}};
  for (const auto& c : cases) {
    try {
      write_image(Frame{}, c.path.string());
      ADD_FAILURE() << "no error writing " << c.path;
    } catch (const OutputError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write " + c.path.string() + ": " + c.reason);
    }
    // The .gif case is left out because its complaint is about the image format, which write_image
    // reports; for the other two, check_can_create must refuse the path as well.
    if (c.path != dir / "x.gif") {
      EXPECT_THROW(check_can_create(c.path.string()), OutputError);
    }
  }
  // The check must succeed for a usable name and leave nothing behind, which the list of names
  // then proves.
  check_can_create((dir / "new.png").string());
  EXPECT_EQ(names(), std::vector<std::string>{"sub.png"});
}

// Where the run was started with standard input closed, the check's temporary file opens as
// descriptor 0: that is a file made, not a failure, and it is closed and removed again.
TEST_F(AtomicWrites, ACheckWithStandardInputClosedLeavesNothingBehind) {
  const int input = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  ASSERT_GE(input, 0);
  ASSERT_EQ(::close(STDIN_FILENO), 0);
  const std::optional<std::string> problem = creation_problem((dir / "new.png").string());
  const bool zero_open = ::fcntl(STDIN_FILENO, F_GETFD) != -1;
  ASSERT_EQ(::dup2(input, STDIN_FILENO), STDIN_FILENO);
  ::close(input);
  EXPECT_EQ(problem, std::nullopt);
  EXPECT_FALSE(zero_open);
  EXPECT_TRUE(names().empty());
}

// A file finished under the first free name, where the name cannot be taken by a link (here
// another file system, as a folder on one without links gives EPERM): it is taken by an empty
// file, and when the rename over that fails, the empty file goes too, and the temporary one.
TEST_F(AtomicWrites, ANameTakenWithoutALinkIsGivenBackWhenTheRenameFails) {
  const std::filesystem::path other = "/dev/shm";
  struct stat here {
  }, there{};
  if (::stat(dir.c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << other << " is not a file system of its own beside " << dir;
  const auto taken = other / ("wf-images-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(taken);
  AtomicFile file((dir / "shot.png").string());
  file.write(std::vector<std::uint8_t>{1, 2, 3});
  try {
    file.commit_as_new([&](int) { return taken.string(); });
    ADD_FAILURE() << "the rename across file systems did not fail";
  } catch (const OutputError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write " + taken.string() + ": Invalid cross-device link");
  }
  EXPECT_FALSE(std::filesystem::exists(taken)) << "the empty file that held the name is left";
  std::filesystem::remove(taken);
  EXPECT_EQ(names(), std::vector<std::string>{});
}

TEST_F(AtomicWrites, RgbPngHoldsThePixelsGiven) {
  const int w = 7, h = 3;
  std::vector<std::uint8_t> rgb(w * h * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 37);
  write_png_rgb((dir / "rgb.png").string(), w, h, rgb);
  const std::vector<std::uint8_t> png = read_file(dir / "rgb.png");
  Decoded d = decode_png(png, PNG_FORMAT_RGB);
  EXPECT_EQ(d.w, w);
  EXPECT_EQ(d.h, h);
  EXPECT_EQ(d.pixels, rgb);
  // Each row is one filter byte and its pixels, and nothing follows the last.
  const auto data = image_data(png);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), std::size_t(h) * (1 + w * 3));
  // Pixels that do not fill the size, and an image without a row or a column (which no viewer
  // takes), are refused before a file is made.
  EXPECT_THROW(write_png_rgb((dir / "bad.png").string(), w, h + 1, rgb), std::invalid_argument);
  for (const auto& [bw, bh] : {std::pair{0, 1}, {1, 0}, {0, 0}, {-1, -3}})
    EXPECT_THROW(write_png_rgb((dir / "bad.png").string(), bw, bh, {}), std::invalid_argument)
        << bw << " x " << bh;
  EXPECT_EQ(names(), std::vector<std::string>{"rgb.png"});
}

// An animated GIF read back through giflib.
struct Movie {
  // Reads the whole file at once, so the images and extensions can be inspected through gif
  // afterwards. A constructor cannot stop the test, so users assert that gif is set. The object
  // owns the handle and closes it, so it must not be copied.
  explicit Movie(const std::filesystem::path& path) {
    int error = 0;
    gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) ADD_FAILURE() << "cannot read " << path;
  }
  ~Movie() { DGifCloseFile(gif, nullptr); }
  // Needs at least one image: giflib attaches the extension blocks that come before an image to
  // that image. The looping extension is recognised by its 11-byte identifier.
  bool loops() const {
    for (int i = 0; i < gif->SavedImages[0].ExtensionBlockCount; ++i) {
      const ExtensionBlock& b = gif->SavedImages[0].ExtensionBlocks[i];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0")
        return true;
    }
    return false;
  }
  GifFileType* gif = nullptr;
};

using Movies = TempDir;

TEST_F(Movies, EveryFrameIsKeptInTheLitColourAtTheFrameTime) {
  // Then noise, whose many codes fill the coder's table several times over.
  Frame noise{};
  std::uint32_t state = 1;
  // A fixed starting state gives the same noise on each run, and the unsigned arithmetic wraps
  // modulo 2^32. The top byte is used because the low bits of such a generator repeat after short
  // cycles.
  for (auto& byte : noise) byte = std::uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  // Frames 2 and 3 are equal on purpose, to exercise an image with no change.
  const Frame frames[] = {pattern(), Frame{}, lit_at(639, 199), lit_at(639, 199), noise};
  for (Aspect aspect : {Aspect::raw, Aspect::four_by_three}) {
    const auto path = dir / "run.gif";
    // Removes the file of the previous aspect, or the check that nothing exists before finish()
    // would fail on the second round.
    std::filesystem::remove(path);
    {
      MovieFile movie(path.string(), aspect, 120, *lit_colour_named("green"));
      for (const Frame& f : frames) movie.add(f);
      EXPECT_FALSE(std::filesystem::exists(path));  // not before it is complete
      movie.finish();
    }
    Movie m(path);
    ASSERT_TRUE(m.gif);
    // The count is asserted before the images are indexed below. It also shows that the repeated
    // frame was not dropped.
    ASSERT_EQ(m.gif->ImageCount, 5);
    EXPECT_EQ(m.gif->SWidth, 640);
    EXPECT_EQ(m.gif->SHeight, image_height(aspect));
    const ColorMapObject* map = m.gif->SColorMap;
    ASSERT_TRUE(map);
    ASSERT_EQ(map->ColorCount, 2);
    EXPECT_EQ(map->Colors[0].Red + map->Colors[0].Green + map->Colors[0].Blue, 0);
    EXPECT_EQ(map->Colors[1].Red, 0x33);
    EXPECT_EQ(map->Colors[1].Green, 0xFF);
    EXPECT_EQ(map->Colors[1].Blue, 0x33);
    EXPECT_TRUE(m.loops());
    // Later images hold only what changed, so they have to be laid over the earlier ones before a
    // picture can be compared with its frame.
    const testing::GifFrames shown = testing::gif_frames(m.gif);
    ASSERT_EQ(shown.error, "");
    for (int i = 0; i < 5; ++i) {
      GraphicsControlBlock control{};
      ASSERT_EQ(DGifSavedExtensionToGCB(m.gif, i, &control), GIF_OK);
      // GIF counts in hundredths of a second: the 120 ms given above is 12.
      EXPECT_EQ(control.DelayTime, 12);
      const std::vector<unsigned char>& picture = shown.pictures[std::size_t(i)];
      for (int y = 0; y < image_height(aspect); ++y)
        for (int x = 0; x < 640; ++x)
          ASSERT_EQ(picture[std::size_t(y * 640 + x)],
                    pixel_at(frames[i], x, expected_screen_row(aspect, y)) ? 1 : 0)
              << "frame " << i << " at " << x << "," << y;
    }
    // After the first, an image holds only the part that changed: one pixel for no change.
    const GifImageDesc& changed = m.gif->SavedImages[2].ImageDesc;
    // Frame 1 is blank and frame 2 has one lit pixel, which covers at most three image rows at
    // 480. The bound leaves room for a changed area as wide as one byte of pixels.
    EXPECT_LE(changed.Width * changed.Height, 8 * 3) << changed.Width << "x" << changed.Height;
    EXPECT_EQ(m.gif->SavedImages[3].ImageDesc.Width * m.gif->SavedImages[3].ImageDesc.Height, 1);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"run.gif"});
}

// The coder's steps of eight dark pixels make the codes of its steps of one, byte for byte:
// on pictures of lines (long dark runs, the steps taken), sparse and dense noise (tables
// filled and cleared again and again), and lengths that end inside a step.
TEST(GifCoding, StepsOfEightDarkPixelsMakeTheSameCodes) {
  std::mt19937 random(8);
  std::vector<std::vector<std::uint8_t>> images;
  for (const int lines : {1, 20, 300}) {
    std::vector<std::uint8_t> image(640 * 200);
    for (int l = 0; l < lines; ++l) {
      const int x0 = int(random() % 640), y0 = int(random() % 200);
      const int x1 = int(random() % 640), y1 = int(random() % 200);
      for (int t = 0; t <= 1000; ++t)
        image[std::size_t((y0 + (y1 - y0) * t / 1000) * 640 + x0 + (x1 - x0) * t / 1000)] = 1;
    }
    images.push_back(image);
  }
  for (const unsigned one_in : {2u, 30u, 500u}) {
    std::vector<std::uint8_t> image(640 * 480 + 5);
    for (auto& pixel : image) pixel = random() % one_in == 0;
    images.push_back(image);
  }
  for (const std::size_t n : {1u, 2u, 8u, 9u, 10u, 17u, 4000u})
    images.emplace_back(n, std::uint8_t{0});
  GifCoder fast, plain;
  for (const auto& image : images) {
    const std::vector<std::uint8_t> by_pixels = plain.code_by_pixels(image);
    EXPECT_TRUE(fast.code(image) == by_pixels) << image.size() << " pixels";
  }
  EXPECT_GT(fast.dark_steps(), 10000u);
  EXPECT_EQ(plain.dark_steps(), 0u);
}

// Destroying a movie without finish() must drop what was written so far. A folder that does not
// exist is reported by the constructor, before any frame is added.
TEST_F(Movies, AMovieNotFinishedLeavesNothing) {
  {
    MovieFile movie((dir / "run.gif").string(), Aspect::raw, 500, {});
    movie.add(pattern());
  }
  EXPECT_TRUE(names().empty());
  EXPECT_THROW(MovieFile((dir / "no" / "run.gif").string(), Aspect::raw, 500, {}), OutputError);
}

TEST(MovieTimes, FrameTimesAreHundredthsOfASecond) {
  struct Case {
    int ms, delay;
  } cases[] = {{500, 50}, {10, 1}, {14, 1}, {15, 2}, {1, 1}, {655350, 65535}};
  // Milliseconds are divided by ten with halves rounded up, so 14 gives 1 and 15 gives 2, but
  // never below 1, as the 1 ms case shows. 65535 is the largest delay the 16-bit GIF field can
  // hold.
  for (auto c : cases) EXPECT_EQ(gif_delay_for(c.ms), c.delay) << c.ms;
}

// Types keys into a recorder as the program would read them, each line followed by the frame
// shown when the next line starts.
struct FakeKeys final : Keyboard {
  std::vector<KeyEvent> keys;
  std::size_t next = 0;
  // The list is read at the time of the call, so a test may fill keys after handing this object to
  // a RecordingKeyboard. Once it is used up, each call reports the end of input.
  KeyEvent wait_key() override {
    return next < keys.size() ? keys[next++] : KeyEvent{KeyEvent::Kind::ended, {}};
  }
  std::optional<KeyEvent> watch(int) override { return std::nullopt; }
};

// Both helpers dereference the lookup without a check, so use only names and characters that the
// key tables know.
KeyEvent key(std::string_view name) { return {KeyEvent::Kind::key, *key_for_name(name)}; }
KeyEvent key(char c) { return {KeyEvent::Kind::key, *key_for_char(c)}; }

using Recorder = TempDir;

TEST_F(Recorder, WritesNumberedImagesAndTheirListAndPassesEveryFrameOn) {
  struct Shown : Display {
    int count = 0;
    void show(const Frame&, ShowMoment) override { ++count; }
  } shown;
  RecordingOptions options;
  options.frames_dir = dir / "frames";
  FrameRecorder rec(&shown, options);
  // Constructing a recorder has no effect on the disk.
  EXPECT_FALSE(std::filesystem::exists(options.frames_dir));  // made by start(), not before
  rec.start();
  FakeKeys fake;
  RecordingKeyboard keys(fake, rec);
  Frame a = lit_at(1, 1), b = lit_at(2, 2), c = lit_at(3, 3), d = lit_at(4, 4);
  // Line 1: "1,{Left}{{x{F3}{Ctrl+A}" and Alt+X, which no script types, then Enter; line 2:
  // nothing but Enter.
  const KeyEvent alt_x{KeyEvent::Kind::key, *alt_key_for_char('x')};
  fake.keys = {key('1'),  key(','),      key("Left"), key('{'),     key('x'),
               key("F3"), key("Ctrl+A"), alt_x,       key("Enter"), key("Enter")};
  rec.show(a, ShowMoment::line_start);
  for (int i = 0; i < 9; ++i) {
    rec.show(b, ShowMoment::key_wait);
    keys.wait_key();
  }
  rec.show(b, ShowMoment::line_start);
  keys.wait_key();
  rec.show(a, ShowMoment::line_start);
  rec.show(c, ShowMoment::before_break);
  rec.show(d, ShowMoment::end);
  // Three line starts, nine key waits, the screen before the break and the end: 14 frames passed
  // on, of which only the line starts become files.
  EXPECT_EQ(shown.count, 14);
  EXPECT_TRUE(rec.finish().empty());
  EXPECT_EQ(read_file(options.frames_dir / "frame-000001.png"), encode_png(a));
  EXPECT_EQ(read_file(options.frames_dir / "frame-000002.png"), encode_png(b));
  // Equal to the first image and still written: images are numbered by line, not by content.
  EXPECT_EQ(read_file(options.frames_dir / "frame-000003.png"), encode_png(a));
  EXPECT_FALSE(std::filesystem::exists(options.frames_dir / "frame-000004.png"));
  // Keys are listed beside the image they led to, so the first has none. The closing Enter is left
  // out, a typed brace is doubled, and a key that scripts cannot express becomes {?}.
  const std::string list =
      "frame-000001.png\t\nframe-000002.png\t1,{Left}{{x{F3}{Ctrl+A}{?}\nframe-000003.png\t\n";
  auto got = read_file(options.frames_dir / "frames.txt");
  EXPECT_EQ(std::string(got.begin(), got.end()), list);
}

TEST(FinalScreenKept, TheScreenBeforeTheBreakTextWhenTheInputRanOutOtherwiseTheLast) {
  struct Shown : Display {
    int count = 0;
    void show(const Frame&, ShowMoment) override { ++count; }
  } shown;
  FinalScreen kept(&shown);
  EXPECT_EQ(kept.screen(true), Frame{});  // nothing shown yet: a blank screen
  Frame a = lit_at(1, 1), b = lit_at(2, 2), c = lit_at(3, 3), d = lit_at(4, 4);
  kept.show(a, ShowMoment::line_start);
  kept.show(b, ShowMoment::key_wait);  // a key wait's screen is never the final one
  EXPECT_EQ(kept.screen(false), a);
  kept.show(c, ShowMoment::before_break);
  // Until an end screen arrives, the one before the break text is also the latest, so both
  // questions have the same answer.
  EXPECT_EQ(kept.screen(false), c);
  kept.show(d, ShowMoment::end);
  EXPECT_EQ(kept.screen(true), c);   // the input ran out: before the break text
  EXPECT_EQ(kept.screen(false), d);  // an error or the break key: the screen at the end
  EXPECT_EQ(shown.count, 4);
}

TEST_F(Recorder, AFailedFrameEndsTheInputAndIsReported) {
  RecordingOptions options;
  options.frames_dir = dir / "frames";
  options.movie = (dir / "run.gif").string();
  FrameRecorder rec(nullptr, options);
  rec.start();
  FakeKeys fake;
  fake.keys = {key('1'), key('2')};
  RecordingKeyboard keys(fake, rec);
  rec.show(pattern(), ShowMoment::line_start);
  EXPECT_EQ(keys.wait_key().kind, KeyEvent::Kind::key);
  std::filesystem::remove_all(options.frames_dir);
  rec.show(pattern(), ShowMoment::line_start);
  EXPECT_EQ(keys.wait_key().kind, KeyEvent::Kind::ended);
  const auto frame = (options.frames_dir / "frame-000002.png").string();
  EXPECT_EQ(rec.failure(), "cannot write " + frame + ": No such file or directory");
  auto problems = rec.finish();
  ASSERT_EQ(problems.size(), 1u);  // frames.txt went frame by frame: nothing is left to write
  EXPECT_EQ(problems[0], rec.failure());
  // The movie holds the frames recorded before.
  Movie m(dir / "run.gif");
  ASSERT_TRUE(m.gif);
  EXPECT_EQ(m.gif->ImageCount, 1);
}

TEST_F(Recorder, TheListIsCurrentAfterEachFrameAndPlantedLinksAreNotFollowed) {
  RecordingOptions options;
  options.frames_dir = dir / "frames";
  std::filesystem::create_directories(options.frames_dir);
  std::ofstream(dir / "outside") << "kept";
  std::filesystem::create_symlink(dir / "outside", options.frames_dir / "frames.txt");
  auto rec = std::make_unique<FrameRecorder>(nullptr, options);
  rec->start();
  std::filesystem::create_symlink(dir / "outside", options.frames_dir / "frame-000002.png");
  std::string want;
  for (int n = 1; n <= 3; ++n) {
    rec->show(lit_at(n, n), ShowMoment::line_start);
    want += frame_name(n) + "\t\n";
    const auto got = read_file(options.frames_dir / "frames.txt");
    EXPECT_EQ(std::string(got.begin(), got.end()), want) << n;
  }
  // Ended without finish(), as a killed run: every frame it left is listed.
  rec.reset();
  for (const char* name : {"frames.txt", "frame-000002.png"})
    EXPECT_FALSE(std::filesystem::is_symlink(options.frames_dir / name)) << name;
  EXPECT_EQ(read_file(options.frames_dir / "frame-000002.png"), encode_png(lit_at(2, 2)));
  const auto outside = read_file(dir / "outside");
  EXPECT_EQ(std::string(outside.begin(), outside.end()), "kept");
  // Such a folder is refused, saying what it holds and how to go on.
  const auto problem = frames_folder_problem(options.frames_dir);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("the 3 of an earlier run, listed in its frames.txt; move them away"),
            std::string::npos)
      << *problem;
}

TEST_F(Recorder, PastTheLastNumberTheRunEnds) {
  RecordingOptions options;
  options.frames_dir = dir;
  // A low limit stands in for running out of frame numbers: the third line start exceeds it,
  // writes no file, and ends the input although a key is left.
  options.frame_limit = 2;
  FrameRecorder rec(nullptr, options);
  rec.start();
  FakeKeys fake;
  RecordingKeyboard keys(fake, rec);
  fake.keys = {key('1'), key('2'), key('3')};
  for (int i = 0; i < 2; ++i) {
    rec.show(pattern(), ShowMoment::line_start);
    EXPECT_EQ(keys.wait_key().kind, KeyEvent::Kind::key);
  }
  rec.show(pattern(), ShowMoment::line_start);
  EXPECT_EQ(keys.wait_key().kind, KeyEvent::Kind::ended);
  EXPECT_NE(rec.failure().find("2 frames"), std::string::npos) << rec.failure();
  EXPECT_TRUE(std::filesystem::exists(dir / "frame-000002.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frame-000003.png"));
}

TEST_F(Recorder, AFramesFolderIsCheckedBeforeAnythingIsMade) {
  std::filesystem::create_directories(dir / "used");
  std::ofstream(dir / "used" / "frame-000007.png") << "x";
  std::filesystem::create_directories(dir / "listed");
  std::ofstream(dir / "listed" / "frames.txt") << "x";
  std::ofstream(dir / "listed" / "frame-notes.txt") << "x";
  std::ofstream(dir / "file") << "x";
  std::filesystem::create_directories(dir / "holds" / "new");  // any name may be taken there
  // Frames that their list does not account for whole: one more than listed, a line cut short.
  for (const char* folder : {"unlisted", "cut"}) {
    std::filesystem::create_directories(dir / folder);
    for (int n = 1; n <= 2; ++n) std::ofstream(dir / folder / frame_name(n)) << "x";
  }
  std::ofstream(dir / "unlisted" / "frames.txt") << "frame-000001.png\t\n";
  // A frame-*.png beside a whole list whose name is no frame's (its digits are not digits).
  std::filesystem::create_directories(dir / "stray");
  std::ofstream(dir / "stray" / frame_name(1)) << "x";
  std::ofstream(dir / "stray" / "frame-x00002.png") << "x";
  std::ofstream(dir / "stray" / "frames.txt") << "frame-000001.png\t\n";
  std::ofstream(dir / "cut" / "frames.txt") << "frame-000001.png\t\nframe-000002.png\t1,2";
  struct Case {
    std::filesystem::path path;
    const char* problem;  // nullptr: usable
  } cases[] = {{dir / "new" / "deeper", nullptr},
               {dir / "holds" / "frames", nullptr},
               {dir / "listed", nullptr},
               {dir / "used", "already holds frame-*.png files"},
               {dir / "file", "is not a folder"},
               {dir / "file" / "sub", "cannot make the folder"},
               {dir / "used", "that its frames.txt does not list whole; remove them"},
               {dir / "unlisted", "does not list whole"},
               {dir / "cut", "does not list whole"},
               {dir / "stray", "does not list whole"}};
  for (const auto& c : cases) {
    auto problem = frames_folder_problem(c.path);
    if (!c.problem)
      EXPECT_FALSE(problem) << c.path << ": " << *problem;
    else
      EXPECT_TRUE(problem && problem->find(c.problem) != std::string::npos) << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
}

TEST_F(Recorder, OutputsAreCheckedAsTheyWillBeOnceTheFramesFolderIsMade) {
  const std::string d = dir.string();
  std::filesystem::create_directories(dir / "used");
  std::ofstream(dir / "used" / "frame-000001.png") << "x";
  const struct {
    OutputNames names;
    const char* problem;  // nullptr: usable
  } cases[] = {
      {{d + "/shot.png", d + "/turn.GIF", d + "/frames"}, nullptr},
      // Straight inside the frames folder still to be made, however it is written.
      {{d + "/new/shot.pbm", d + "/new/turn.gif", d + "/new"}, nullptr},
      {{d + "/new/./shot.png", std::nullopt, d + "/new/"}, nullptr},
      {{std::nullopt, d + "/a/b/turn.gif", d + "/a/b"}, nullptr},
      // Below it, or in a folder that nothing makes: refused as they are now.
      {{d + "/new/deeper/shot.png", std::nullopt, d + "/new"}, "No such file or directory"},
      {{std::nullopt, d + "/elsewhere/turn.gif", d + "/new"}, "No such file or directory"},
      {{d + "/new/" + std::string(300, 'x') + ".png", std::nullopt, d + "/new"},
       "File name too long"},
      {{d + "/new/frame-000001.png", std::nullopt, d + "/new"}, "is the name of a frame"},
      // A name of the same shape but for its digits is none of the frames'.
      {{d + "/new/frame-00000x.png", std::nullopt, d + "/new"}, nullptr},
      {{d + "/new/frame-x00001.png", std::nullopt, d + "/new"}, nullptr},
      {{d + "/shot.jpg", std::nullopt, std::nullopt}, "--screenshot: the file name must end in"},
      {{std::nullopt, d + "/turn.png", std::nullopt}, "--movie: the file name must end in .gif"},
      {{d + "/shot.png", std::nullopt, d + "/used"}, "--frames: "},
  };
  for (const auto& c : cases) {
    const auto problem = outputs_problem(c.names);
    const std::string shown = c.names.screenshot.value_or("") + " " + c.names.movie.value_or("");
    if (!c.problem)
      EXPECT_FALSE(problem) << shown << ": " << *problem;
    else
      EXPECT_TRUE(problem && problem->find(c.problem) != std::string::npos)
          << shown << ": " << problem.value_or("no problem");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

// With default options neither a folder nor a movie is set, so showing a frame without start() and
// then finishing must do nothing and report nothing.
TEST(RecorderFallback, NothingToRecordIsNoProblem) {
  FrameRecorder rec(nullptr, {});
  rec.show(lit_at(9, 9), ShowMoment::line_start);
  EXPECT_TRUE(rec.finish().empty());
}

}  // namespace
}  // namespace wf
