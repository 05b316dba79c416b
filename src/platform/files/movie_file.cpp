// SPDX-License-Identifier: MIT
#include "platform/files/movie_file.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/files/atomic_file.hpp"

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

// The image data of a two-colour image: the pixels, one a byte, coded as GIF's LZW codes with
// the two-bit minimum code size that the library sets up for a two-colour palette. Its own
// coder rather than the library's, whose hash table costs a frame most of its time: here a
// code's extension by a pixel is one look-up in a table indexed by both. The codes, their
// widths, the clear at a full table and the end code come in the order in which the library
// makes them, so that every reader takes the data as the library's own.
class TwoColourCoder {
 public:
  // The codes, kept until the next call.
  const std::vector<GifByteType>& code(const std::vector<GifPixelType>& pixels) {
    out_.clear();
    bits_ = 0, pending_ = 0;
    restart();
    put(clear_code);
    const std::size_t count = pixels.size();
    std::uint32_t current = pixels[0];
    std::size_t i = 1;
    while (i < count) {
      // Two pixels at a step where the code's string goes on by both, one where by the first.
      if (i + 1 < count) {
        const std::uint32_t two = by_two_[current * 4 + pixels[i] * 2u + pixels[i + 1]];
        if (two != 0) {
          current = two, i += 2;
          continue;
        }
      }
      const std::uint32_t one = extended_[current * 2 + pixels[i]];
      if (one != 0) {
        current = one, ++i;
        if (i == count) break;
      }
      // The string ends before pixels[i]: its code goes out, and the string with that pixel
      // becomes the next code.
      put(current);
      const std::uint32_t pixel = pixels[i++];
      if (next_ >= last_code) {
        put(clear_code);
        restart();
      } else {
        add(current, pixel);
      }
      current = pixel;
    }
    put(current);
    put(end_code);
    if (bits_ > 0) out_.push_back(GifByteType(pending_));  // fewer than 8 left after put
    return out_;
  }

 private:
  static constexpr std::uint32_t clear_code = 4, end_code = 5, first_free = 6, last_code = 4095;

  void restart() {
    extended_.fill(0);
    by_two_.fill(0);
    next_ = first_free, width_ = 3, width_end_ = 8;
  }
  // The next code free for the string of `code` and one more pixel; the string two pixels
  // longer than the one it extends, where that is a code's, is reached from there in one step.
  void add(std::uint32_t code, std::uint32_t pixel) {
    const std::uint32_t added = next_++;
    extended_[code * 2 + pixel] = std::uint16_t(added);
    prefix_[added] = std::uint16_t(code);
    last_pixel_[added] = std::uint8_t(pixel);
    if (code >= first_free)
      by_two_[prefix_[code] * 4u + last_pixel_[code] * 2u + pixel] = std::uint16_t(added);
  }
  // Codes are packed from the low bit; a code is widened once the next one free needs it.
  [[gnu::always_inline]] void put(std::uint32_t code) {
    pending_ |= code << bits_;
    for (bits_ += width_; bits_ >= 8; bits_ -= 8, pending_ >>= 8)
      out_.push_back(GifByteType(pending_));
    if (next_ >= width_end_) width_end_ = 1u << ++width_;
  }

  // For each code: its string with one more pixel, with two more, the string it extends and
  // the pixel it adds (0: no such code yet).
  std::array<std::uint16_t, 4 * (last_code + 1)> by_two_{};
  std::array<std::uint16_t, last_code + 1> prefix_{};
  std::array<std::uint8_t, last_code + 1> last_pixel_{};
  std::array<std::uint16_t, 2 * (last_code + 1)> extended_{};
  std::uint32_t next_ = 0, width_ = 0, width_end_ = 0;
  std::uint32_t pending_ = 0, bits_ = 0;
  std::vector<GifByteType> out_;
};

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
  TwoColourCoder coder;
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
  const std::vector<GifByteType>& codes = gif_->coder.code(pixels);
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
