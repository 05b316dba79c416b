// SPDX-License-Identifier: MIT
#include "platform/files/movie_file.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>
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
  std::array<std::array<std::uint8_t, 8>, 256> table{};
  for (int b = 0; b < 256; ++b)
    for (int x = 0; x < 8; ++x)
      table[std::size_t(b)][std::size_t(x)] = std::uint8_t((b >> (7 - x)) & 1);
  return table;
}();

}  // namespace

// The file as GIF89a lays it out (the same bytes as the GIF library writes for these calls):
// the screen with its two-colour table, the application extension that makes viewers loop
// for ever, then per frame a graphic control extension, an image descriptor and the image data
// in sub-blocks of at most 255 bytes; the trailer at the end.
struct MovieFile::Gif {
  explicit Gif(const std::string& path) : file(path) {}

  void bytes(std::initializer_list<std::uint8_t> list) { out.insert(out.end(), list); }
  void word(int v) { bytes({std::uint8_t(v), std::uint8_t(v >> 8)}); }  // little end first
  // What is gathered goes to the file: a frame at a time, so the run holds none for long.
  void write_out() {
    file.write(out);
    out.clear();
  }

  AtomicFile file;
  std::vector<std::uint8_t> out;     // bytes not yet written
  std::vector<std::uint8_t> pixels;  // the part of a frame written, one byte a pixel
  GifCoder coder;
  Frame previous{};  // the frame added last
};

MovieFile::MovieFile(const std::string& path, Aspect aspect, int frame_ms, LitColour lit)
    : gif_(std::make_unique<Gif>(path)), aspect_(aspect), delay_(gif_delay_for(frame_ms)) {
  Gif& g = *gif_;
  const std::string_view version = "GIF89a";
  g.out.insert(g.out.end(), version.begin(), version.end());
  g.word(screen_width);
  g.word(image_height(aspect));
  g.bytes({0x80, 0, 0});  // a global table of 2 colours; background 0; no aspect ratio
  g.bytes({0, 0, 0, lit.r, lit.g, lit.b});
  // The application extension, NETSCAPE2.0 with a loop count of 0: for ever.
  g.bytes({0x21, 0xFF, 11});
  const std::string_view app = "NETSCAPE2.0";
  g.out.insert(g.out.end(), app.begin(), app.end());
  g.bytes({3, 1, 0, 0, 0});
  g.write_out();
}

MovieFile::~MovieFile() = default;

// Each frame after the first is written as the rectangle in which it differs from the one
// before, left in place by the frame after it (no disposal): a viewer shows the same picture as
// the whole frame, and the encoder handles only what changed. A frame with no change is one
// pixel written again as it is, so that it still shows for its time.
void MovieFile::add(const Frame& frame) {
  Gif& g = *gif_;
  // The graphic control extension: left in place, shown for the delay, no transparent colour.
  g.bytes({0x21, 0xF9, 4, 1 << 2});
  g.word(delay_);
  g.bytes({0xFF, 0});
  Changed c = changed_part(frame, frames_ == 0 ? nullptr : &g.previous, aspect_);
  int width = (c.right - c.left + 1) * 8, height = c.bottom - c.top + 1;
  if (height <= 0) c = {0, 0, 0, 0}, width = height = 1;
  g.bytes({0x2C});
  g.word(c.left * 8);
  g.word(c.top);
  g.word(width);
  g.word(height);
  g.bytes({0, 2});  // no table of its own, not interlaced; codes from 2 bits a pixel
  auto& pixels = g.pixels;
  pixels.resize(std::size_t(width) * std::size_t(height) + 8);
  std::uint8_t* at = pixels.data();
  for (int y = c.top; y <= c.bottom; ++y, at += width) {
    const std::uint8_t* row = image_row(frame, aspect_, y);
    for (int b = c.left; b <= c.right; ++b)
      std::memcpy(at + (b - c.left) * 8, pixels_of_byte[row[b]].data(), 8);
  }
  pixels.resize(std::size_t(width) * std::size_t(height));
  const std::vector<std::uint8_t>& codes = g.coder.code(pixels);
  for (std::size_t done = 0; done < codes.size();) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - done);
    g.out.push_back(std::uint8_t(n));
    g.out.insert(g.out.end(), codes.begin() + std::ptrdiff_t(done),
                 codes.begin() + std::ptrdiff_t(done + n));
    done += n;
  }
  g.out.push_back(0);  // the end of the image data
  g.write_out();
  g.previous = frame;
  ++frames_;
}

void MovieFile::finish() {
  // A GIF without an image is no picture: viewers refuse it, so none is left under the name.
  if (frames_ == 0)
    throw OutputError(gif_->file.path(), "no frame was recorded, so there is no movie");
  gif_->bytes({0x3B});  // the trailer
  gif_->write_out();
  gif_->file.commit();
}

}  // namespace wf
