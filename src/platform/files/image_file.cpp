// SPDX-License-Identifier: MIT
#include "platform/files/image_file.hpp"

#if !defined(WIREFRAME_NO_PNG)
#include <png.h>
#include <zlib.h>
#endif

#include <stdexcept>

#include "platform/files/atomic_file.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/files/run_deflate.hpp"

namespace wf {
namespace {

bool ends_with_nocase(std::string_view s, std::string_view suffix) noexcept {
  if (s.size() < suffix.size()) return false;
  auto tail = s.substr(s.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

#if !defined(WIREFRAME_NO_PNG)
void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

// One libpng write structure for one file, writing into a byte vector.
class PngFile {
 public:
  explicit PngFile(std::vector<std::uint8_t>& out) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
      throw std::runtime_error("cannot start the PNG encoder");
    }
    png_set_write_fn(png_, &out, append_to_vector, flush_nothing);
  }
  ~PngFile() { png_destroy_write_struct(&png_, &info_); }
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  png_structp png() const noexcept { return png_; }
  png_infop info() const noexcept { return info_; }

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// libpng writes the signature and every chunk with its checksum; the image data of a 1-bit
// greyscale image 640 pixels wide goes in as one IDAT chunk of the stream given.
void write_grey_png(std::vector<std::uint8_t>& out, const png_uint_32 height,
                    std::span<const std::uint8_t> idat) {
  PngFile file(out);
  if (setjmp(png_jmpbuf(file.png()))) throw std::runtime_error("the PNG encoder failed");
  png_set_IHDR(file.png(), file.info(), screen_width, height, 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(file.png(), file.info());
  png_write_chunk(file.png(), reinterpret_cast<png_const_bytep>("IDAT"), idat.data(), idat.size());
  png_write_chunk(file.png(), reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
}
#endif

}  // namespace

std::optional<ImageFormat> image_format_for(std::string_view path) noexcept {
  if (ends_with_nocase(path, ".png")) return ImageFormat::png;
  if (ends_with_nocase(path, ".pbm")) return ImageFormat::pbm;
  return std::nullopt;
}

bool names_a_gif(std::string_view path) noexcept { return ends_with_nocase(path, ".gif"); }

std::optional<Aspect> aspect_named(std::string_view name) noexcept {
  if (name == "raw") return Aspect::raw;
  if (name == "4:3") return Aspect::four_by_three;
  return std::nullopt;
}

int image_height(Aspect aspect) noexcept {
  return aspect == Aspect::raw ? screen_height : four_by_three_height;
}

const std::uint8_t* image_row(const Frame& frame, Aspect aspect, int y) noexcept {
  int row = aspect == Aspect::raw ? y : screen_row_for(y, four_by_three_height);
  return frame.data() + row_offset(row);
}

#if defined(WIREFRAME_NO_PNG)
// A build without libpng and zlib (the web page, which saves its pictures through the browser)
// writes PBM images only.
struct PngEncoder::State {};
PngEncoder::PngEncoder() = default;
PngEncoder::~PngEncoder() = default;
std::span<const std::uint8_t> PngEncoder::encode(const Frame&, Aspect) {
  throw std::runtime_error("this build writes no PNG images");
}
std::vector<std::uint8_t> encode_png_rgb(int, int, std::span<const std::uint8_t>) {
  throw std::runtime_error("this build writes no PNG images");
}
void write_png_rgb(const std::string&, int, int, std::span<const std::uint8_t>) {
  throw std::runtime_error("this build writes no PNG images");
}
#else
// The image data is the screen's rows as they are: 1-bit greyscale keeps the leftmost pixel in
// the top bit and white as 1, which is the adapter's own order and its lit bit. Each row has
// filter type 0 (none) and the stream is compressed as runs (run_deflate.hpp), which is what a
// line drawing on a black ground has most of: several times faster than the general
// compressor at its own run strategy, for a file about a third larger.
struct PngEncoder::State {
  std::vector<std::uint8_t> rows;        // the filter byte and 80 bytes per image row
  std::vector<std::uint8_t> compressed;  // the image data stream
  std::vector<std::uint8_t> file;
};

PngEncoder::PngEncoder() : state_(std::make_unique<State>()) {}
PngEncoder::~PngEncoder() = default;

std::span<const std::uint8_t> PngEncoder::encode(const Frame& frame, Aspect aspect) {
  State& s = *state_;
  const int height = image_height(aspect);
  s.rows.resize(std::size_t(height) * (1 + row_bytes));
  std::uint8_t* to = s.rows.data();
  for (int y = 0; y < height; ++y) {
    *to++ = 0;  // filter type: none
    const std::uint8_t* from = image_row(frame, aspect, y);
    to = std::copy(from, from + row_bytes, to);
  }
  s.compressed.clear();
  run_deflate(s.rows, s.compressed);

  s.file.clear();
  write_grey_png(s.file, png_uint_32(height), s.compressed);
  return s.file;
}

std::vector<std::uint8_t> encode_png_rgb(int w, int h, std::span<const std::uint8_t> rgb) {
  if (w <= 0 || h <= 0 || rgb.size() != std::size_t(w) * std::size_t(h) * 3)
    throw std::invalid_argument("write_png_rgb: the pixels do not fill " + std::to_string(w) +
                                " x " + std::to_string(h));
  std::vector<std::uint8_t> out;
  {
    PngFile file(out);
    if (setjmp(png_jmpbuf(file.png()))) throw std::runtime_error("the PNG encoder failed");
    png_set_IHDR(file.png(), file.info(), png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(file.png(), file.info());
    for (int y = 0; y < h; ++y)
      png_write_row(file.png(), rgb.data() + std::size_t(y) * std::size_t(w) * 3);
    png_write_end(file.png(), nullptr);
  }
  return out;
}

void write_png_rgb(const std::string& path, int w, int h, std::span<const std::uint8_t> rgb) {
  write_file_atomically(path, encode_png_rgb(w, h, rgb));
}
#endif

std::vector<std::uint8_t> encode_pbm(const Frame& frame, Aspect aspect) {
  const int height = image_height(aspect);
  const std::string header = "P4\n640 " + std::to_string(height) + "\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.reserve(out.size() + std::size_t(height) * row_bytes);
  // The adapter lights a pixel with bit 1; the P4 format inks one with bit 1, and ink is the
  // dark colour: so every byte is inverted.
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = image_row(frame, aspect, y);
    for (std::size_t b = 0; b < row_bytes; ++b) out.push_back(std::uint8_t(~row[b]));
  }
  return out;
}

std::vector<std::uint8_t> encode_png(const Frame& frame, Aspect aspect) {
  PngEncoder encoder;
  auto bytes = encoder.encode(frame, aspect);
  return {bytes.begin(), bytes.end()};
}

void write_image(const Frame& frame, const std::string& path, Aspect aspect) {
  auto format = image_format_for(path);
  if (!format) throw OutputError(path, "the image name must end in .png or .pbm");
  if (*format == ImageFormat::pbm) return write_file_atomically(path, encode_pbm(frame, aspect));
  // One compression state for every image this thread writes.
  thread_local PngEncoder encoder;
  write_file_atomically(path, encoder.encode(frame, aspect));
}

}  // namespace wf
