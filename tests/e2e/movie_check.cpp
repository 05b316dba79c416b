// SPDX-License-Identifier: MIT
// Checks an animated GIF of the program against the frames it wrote beside it:
//   movie_check MOVIE.gif FRAMES_DIR DELAY_CENTISECONDS RRGGBB
// The GIF loops for ever, has the palette black and RRGGBB, shows each frame for the delay
// given, and shows exactly the images FRAMES_DIR/frame-000001.png, ... in order, pixel for pixel
// (a pixel of colour 1 where the PNG is lit), each image painted over the picture before it.
#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../gif_frames.hpp"

namespace {

int fail(const std::string& what) {
  std::fprintf(stderr, "movie_check: %s\n", what.c_str());
  return 1;
}

bool loops_for_ever(const SavedImage& first) {
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = first.ExtensionBlocks[i];
    const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0")
      return data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
  }
  return false;
}

// The PNG's pixels, 1 where lit; empty when it cannot be read.
std::vector<unsigned char> lit_pixels(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_GRAY;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  w = int(image.width);
  h = int(image.height);
  for (auto& p : px) p = p >= 128;
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return fail("usage: movie_check MOVIE.gif FRAMES_DIR DELAY_CENTISECONDS RRGGBB");
  const std::string dir = argv[2];
  const int delay = std::atoi(argv[3]);
  const unsigned long colour = std::strtoul(argv[4], nullptr, 16);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(argv[1], &error);
  if (!gif) return fail(std::string("cannot open the movie: ") + GifErrorString(error));
  if (DGifSlurp(gif) != GIF_OK) return fail(std::string("bad GIF: ") + GifErrorString(gif->Error));
  const ColorMapObject* map = gif->SColorMap;
  if (!map || map->ColorCount != 2) return fail("the palette is not two colours");
  const GifColorType& ground = map->Colors[0];
  const GifColorType& lit = map->Colors[1];
  if (ground.Red || ground.Green || ground.Blue) return fail("colour 0 is not black");
  if ((static_cast<unsigned long>(lit.Red) << 16 | lit.Green << 8 | lit.Blue) != colour)
    return fail("colour 1 is not " + std::string(argv[4]));
  if (gif->ImageCount == 0 || !loops_for_ever(gif->SavedImages[0]))
    return fail("the movie does not loop for ever");

  int frames = 0;
  while (std::filesystem::exists(dir + "/" + [&] {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frames + 1);
    return std::string(name);
  }()))
    ++frames;
  if (frames != gif->ImageCount)
    return fail(std::to_string(gif->ImageCount) + " images in the movie, " +
                std::to_string(frames) + " frames in " + dir);
  const wf::testing::GifFrames shown = wf::testing::gif_frames(gif);
  if (!shown.error.empty()) return fail(shown.error);
  for (int i = 0; i < frames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", i + 1);
    int w = 0, h = 0;
    auto want = lit_pixels(dir + "/" + name, w, h);
    if (want.empty()) return fail(std::string("cannot read ") + name);
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) != GIF_OK || control.DelayTime != delay)
      return fail("image " + std::to_string(i + 1) + " is not shown for " + argv[3] + "/100 s");
    if (gif->SWidth != w || gif->SHeight != h)
      return fail("the movie is not the size of " + std::string(name));
    const std::vector<unsigned char>& picture = shown.pictures[std::size_t(i)];
    for (std::size_t p = 0; p < want.size(); ++p)
      if (picture[p] != want[p])
        return fail("image " + std::to_string(i + 1) + " differs from " + name + " at " +
                    std::to_string(p % std::size_t(w)) + "," + std::to_string(p / std::size_t(w)));
  }
  DGifCloseFile(gif, nullptr);
  std::printf("%d images, as the frames\n", frames);
  return 0;
}
