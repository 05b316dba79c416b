// SPDX-License-Identifier: MIT
#include "platform/files/movie_file.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/files/atomic_file.hpp"
#include "platform/files/gif_coder.hpp"

namespace wf {

int gif_delay_for(int frame_ms) noexcept { return std::max(1, (frame_ms + 5) / 10); }

namespace {

// The part of the image that differs from the one before: image rows `top` to `bottom` and
// screen bytes `left` to `right` (8 pixels each), all of the image for the first frame. Empty
// (top above bottom) when nothing changed.
struct Changed {
  int top = 0, bottom = -1, left = int(row_bytes), right = -1;
};

Changed changed_part(const Frame& frame, const Frame* previous, Aspect aspect) {
  const int height = image_height(aspect);
  if (previous == nullptr) return {0, height - 1, 0, int(row_bytes) - 1};
  Changed c;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* now = image_row(frame, aspect, y);
    const std::uint8_t* before = image_row(*previous, aspect, y);
    if (std::memcmp(now, before, row_bytes) == 0) continue;
    if (c.bottom < 0) c.top = y;
    c.bottom = y;
    int first = 0, last = int(row_bytes) - 1;
    while (now[first] == before[first]) ++first;
    while (now[last] == before[last]) --last;
    c.left = std::min(c.left, first);
    c.right = std::max(c.right, last);
  }
  return c;
}

// The eight pixels of a screen byte, one byte each, as the image takes them.
const auto pixels_of_byte = [] {
  std::array<std::array<GifPixelType, 8>, 256> table{};
  for (int b = 0; b < 256; ++b)
    for (int x = 0; x < 8; ++x)
      table[std::size_t(b)][std::size_t(x)] = GifPixelType((b >> (7 - x)) & 1);
  return table;
}();

}  // namespace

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
  std::vector<GifPixelType> pixels;  // the part of a frame written, one byte a pixel
  GifCoder coder;
  Frame previous{};  // the frame added last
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

// Each frame after the first is written as the rectangle in which it differs from the one
// before, left in place by the frame after it (no disposal): a viewer shows the same picture as
// the whole frame, and the encoder handles only what changed. A frame with no change is one
// pixel written again as it is, so that it still shows for its time.
void MovieFile::add(const Frame& frame) {
  GifFileType* gif = gif_->gif;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = delay_;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  gif_->check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension));
  Changed c = changed_part(frame, frames_ == 0 ? nullptr : &gif_->previous, aspect_);
  int width = (c.right - c.left + 1) * 8, height = c.bottom - c.top + 1;
  if (height <= 0) c = {0, 0, 0, 0}, width = height = 1;
  gif_->check(EGifPutImageDesc(gif, c.left * 8, c.top, width, height, false, nullptr));
  auto& pixels = gif_->pixels;
  pixels.resize(std::size_t(width) * std::size_t(height) + 8);
  GifPixelType* at = pixels.data();
  for (int y = c.top; y <= c.bottom; ++y, at += width) {
    const std::uint8_t* row = image_row(frame, aspect_, y);
    for (int b = c.left; b <= c.right; ++b)
      std::memcpy(at + (b - c.left) * 8, pixels_of_byte[row[b]].data(), 8);
  }
  pixels.resize(std::size_t(width) * std::size_t(height));
  // The codes go out in the sub-blocks of at most 255 bytes that GIF holds them in.
  const std::vector<std::uint8_t>& codes = gif_->coder.code(pixels);
  std::array<GifByteType, 256> block;
  for (std::size_t done = 0; done < codes.size();) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - done);
    block[0] = GifByteType(n);
    std::memcpy(block.data() + 1, codes.data() + done, n);
    gif_->check(done == 0 ? EGifPutCode(gif, 2, block.data()) : EGifPutCodeNext(gif, block.data()));
    done += n;
  }
  gif_->check(EGifPutCodeNext(gif, nullptr));
  gif_->previous = frame;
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
