// SPDX-License-Identifier: MIT
#pragma once
// The pictures an animated GIF shows, read back through giflib: each image painted over the
// picture before at its own place (a movie's frames after the first hold only what changed),
// as a viewer shows them. Only the disposals that leave the picture in place are taken.
#include <gif_lib.h>

#include <string>
#include <vector>

namespace wf::testing {

struct GifFrames {
  std::vector<std::vector<unsigned char>> pictures;  // SWidth x SHeight colour indexes each
  std::string error;                                 // why the movie cannot be shown, if so
};

inline GifFrames gif_frames(GifFileType* gif) {
  GifFrames out;
  const int w = gif->SWidth, h = gif->SHeight;
  std::vector<unsigned char> picture(std::size_t(w) * std::size_t(h), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK &&
        control.DisposalMode != DISPOSAL_UNSPECIFIED && control.DisposalMode != DISPOSE_DO_NOT) {
      out.error = "image " + std::to_string(i + 1) + " is disposed of";
      return out;
    }
    if (d.Interlace || d.Left < 0 || d.Top < 0 || d.Width < 1 || d.Height < 1 ||
        d.Left + d.Width > w || d.Top + d.Height > h) {
      out.error = "image " + std::to_string(i + 1) + " lies outside the screen or is interlaced";
      return out;
    }
    if (i == 0 && (d.Width != w || d.Height != h)) {
      out.error = "the first image is not the whole screen";
      return out;
    }
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x)
        picture[std::size_t(d.Top + y) * std::size_t(w) + std::size_t(d.Left + x)] =
            image.RasterBits[std::size_t(y) * std::size_t(d.Width) + std::size_t(x)];
    out.pictures.push_back(picture);
  }
  return out;
}

}  // namespace wf::testing
