// SPDX-License-Identifier: MIT
#include "platform/files/movie_file.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/files/atomic_file.hpp"

namespace wf {

int gif_delay_for(int frame_ms) noexcept { return std::max(1, (frame_ms + 5) / 10); }

// giflib writes through a function of ours into the temporary file. An error there must not
// unwind through the library's C code: it is kept, the function reports nothing written, and
// the call that failed throws it.
struct MovieFile::Gif {
  Gif(const std::string& path) : file(path) {
    int code = 0;
    gif = EGifOpen(this, &Gif::write_out, &code);
    if (!gif) throw OutputError(file.path(), GifErrorString(code));
  }
  ~Gif() {
    if (gif) EGifCloseFile(gif, nullptr);
  }

  static int write_out(GifFileType* g, const GifByteType* data, int length) {
    auto* self = static_cast<Gif*>(g->UserData);
    if (self->error) return 0;
    try {
      self->file.write({data, std::size_t(length)});
      return length;
    } catch (const OutputError& e) {
      self->error = e;
      return 0;
    }
  }

  // Throws the error that made a giflib call fail.
  void check(int result) {
    if (result == GIF_OK) return;
    if (error) throw *error;
    throw OutputError(file.path(), GifErrorString(gif ? gif->Error : 0));
  }

  AtomicFile file;
  GifFileType* gif = nullptr;
  std::optional<OutputError> error;  // what the write function met
  std::vector<GifPixelType> line = std::vector<GifPixelType>(screen_width);
};

MovieFile::MovieFile(const std::string& path, Aspect aspect, int frame_ms, LitColour lit)
    : gif_(std::make_unique<Gif>(path)), aspect_(aspect), delay_(gif_delay_for(frame_ms)) {
  GifFileType* gif = gif_->gif;
  std::array<GifColorType, 2> colours{{{0, 0, 0}, {lit.r, lit.g, lit.b}}};
  ColorMapObject* map = GifMakeMapObject(2, colours.data());
  if (!map) throw std::bad_alloc();
  EGifSetGifVersion(gif, true);
  int result = EGifPutScreenDesc(gif, screen_width, image_height(aspect), 1, 0, map);
  GifFreeMapObject(map);
  gif_->check(result);
  // The application extension that makes viewers loop the animation for ever (count 0).
  static constexpr GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static constexpr GifByteType loop[] = {1, 0, 0};
  gif_->check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
  gif_->check(EGifPutExtensionBlock(gif, sizeof app, app));
  gif_->check(EGifPutExtensionBlock(gif, sizeof loop, loop));
  gif_->check(EGifPutExtensionTrailer(gif));
}

MovieFile::~MovieFile() = default;

void MovieFile::add(const Frame& frame) {
  GifFileType* gif = gif_->gif;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.DelayTime = delay_;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  gif_->check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension));
  const int height = image_height(aspect_);
  gif_->check(EGifPutImageDesc(gif, 0, 0, screen_width, height, false, nullptr));
  auto& line = gif_->line;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = image_row(frame, aspect_, y);
    for (int x = 0; x < screen_width; ++x)
      line[std::size_t(x)] = GifPixelType((row[x >> 3] >> (7 - (x & 7))) & 1);
    gif_->check(EGifPutLine(gif, line.data(), screen_width));
  }
  ++frames_;
}

void MovieFile::finish() {
  GifFileType* gif = gif_->gif;
  gif_->gif = nullptr;
  int error = 0;
  // Writes the trailer and frees the library's state whatever happens.
  if (EGifCloseFile(gif, &error) != GIF_OK) {
    if (gif_->error) throw *gif_->error;
    throw OutputError(gif_->file.path(), GifErrorString(error));
  }
  if (gif_->error) throw *gif_->error;
  // A GIF without an image is no picture: viewers refuse it, so none is left under the name.
  if (frames_ == 0)
    throw OutputError(gif_->file.path(), "no frame was recorded, so there is no movie");
  gif_->file.commit();
}

}  // namespace wf
