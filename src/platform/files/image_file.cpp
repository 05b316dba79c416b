// SPDX-License-Identifier: MIT
#include "platform/files/image_file.hpp"

#include <array>
#include <iterator>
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
// The CRC-32 of PNG chunks (ISO 3309, reflected 0xEDB88320), four bytes a step: table k holds
// the remainders of a byte followed by k zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 4> crc_tables = [] {
  std::array<std::array<std::uint32_t, 256>, 4> tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < 4; ++k)
    for (std::size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
  return tables;
}();

std::uint32_t crc32_of(const std::uint8_t* p, std::size_t n) noexcept {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (; n >= 4; n -= 4, p += 4) {
    crc ^= std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
    crc = crc_tables[3][crc & 0xFFu] ^ crc_tables[2][(crc >> 8) & 0xFFu] ^
          crc_tables[1][(crc >> 16) & 0xFFu] ^ crc_tables[0][crc >> 24];
  }
  for (; n > 0; --n, ++p) crc = crc_tables[0][(crc ^ *p) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// A chunk: its length, its type, its data and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               std::span<const std::uint8_t> data) {
  put_u32(out, std::uint32_t(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32_of(out.data() + start, out.size() - start));
}

// The signature, the header of a w x h image of that depth and colour type (no interlace), the
// image data stream as one IDAT chunk, and the end.
void write_png(std::vector<std::uint8_t>& out, std::uint32_t w, std::uint32_t h, std::uint8_t depth,
               std::uint8_t colour_type, std::span<const std::uint8_t> idat) {
  static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), std::begin(signature), std::end(signature));
  std::vector<std::uint8_t> header;
  put_u32(header, w);
  put_u32(header, h);
  header.insert(header.end(), {depth, colour_type, 0, 0, 0});  // deflate, adaptive, none
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", idat);
  put_chunk(out, "IEND", {});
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
  write_png(s.file, screen_width, std::uint32_t(height), 1, 0, s.compressed);  // 1-bit grey
  return s.file;
}

std::vector<std::uint8_t> encode_png_rgb(int w, int h, std::span<const std::uint8_t> rgb) {
  if (w <= 0 || h <= 0 || rgb.size() != std::size_t(w) * std::size_t(h) * 3)
    throw std::invalid_argument("write_png_rgb: the pixels do not fill " + std::to_string(w) +
                                " x " + std::to_string(h));
  // Each row filtered by its left neighbour (type 1): a run of one colour becomes a run of
  // zero bytes after its first pixel, which the run coder takes at a stroke.
  const std::size_t stride = std::size_t(w) * 3;
  std::vector<std::uint8_t> rows;
  rows.reserve(std::size_t(h) * (1 + stride));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = rgb.data() + std::size_t(y) * stride;
    rows.push_back(1);  // filter type: sub
    for (std::size_t i = 0; i < stride; ++i)
      rows.push_back(std::uint8_t(row[i] - (i >= 3 ? row[i - 3] : 0)));
  }
  std::vector<std::uint8_t> compressed, out;
  run_deflate(rows, compressed);
  write_png(out, std::uint32_t(w), std::uint32_t(h), 8, 2, compressed);  // 8-bit RGB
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
