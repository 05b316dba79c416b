/*
 * Turns a frame into the bytes of an image in memory and then writes them to a file in one go.
 * write_image() is the way in: the extension picks the encoder, and the file is opened only when
 * the encoder has returned. The PNG encoder gets its bytes back from libpng through a callback,
 * while PBM is a short header followed by the inverted rows. Failures leave as std::runtime_error.
 */
#include "platform/image_file.hpp"

#if !defined(WIREFRAME_NO_PNG)
#include <png.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace wf {
namespace {

// Folds only the letters A to Z of `s`, so `suffix` must be given in lower case. For "A.PNG" and
// ".png" the tail starts at 5 - 4 = 1 and matches.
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
// The pointer set by png_set_write_fn() comes back here as the vector to append to; libpng calls
// this many times for one image.
void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Must be given even though it does nothing: with a null flush function libpng falls back on its
// own, which takes the pointer for a FILE.
void flush_nothing(png_structp) {}
#endif

}  // namespace

std::optional<ImageFormat> image_format_for(std::string_view path) noexcept {
  if (ends_with_nocase(path, ".png")) return ImageFormat::png;
  if (ends_with_nocase(path, ".pbm")) return ImageFormat::pbm;
  return std::nullopt;
}

std::vector<std::uint8_t> encode_pbm(const Frame& frame) {
  static constexpr char header[] = "P4\n640 200\n";
  // The - 1 leaves out the terminating null, which would otherwise be read as the first eight
  // pixels.
  std::vector<std::uint8_t> out(header, header + sizeof header - 1);
  out.reserve(out.size() + std::size_t(screen_height) * row_bytes);
  // The adapter lights a pixel with bit 1; the P4 format inks one with bit 1, and ink is the
  // dark colour: so every byte is inverted.
  for (int y = 0; y < screen_height; ++y)
    for (std::size_t b = 0; b < row_bytes; ++b)
      out.push_back(std::uint8_t(~frame[row_offset(y) + b]));
  return out;
}

#if defined(WIREFRAME_NO_PNG)
// A build without libpng (the web page, which saves its pictures through the browser).
std::vector<std::uint8_t> encode_png(const Frame&) {
  throw std::runtime_error("this build writes no PNG images");
}
#else
std::vector<std::uint8_t> encode_png(const Frame& frame) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("cannot start the PNG encoder");
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> row(screen_width);
  // libpng reports an error by jumping back to this setjmp, which then returns non-zero; the
  // structs are freed here and the error goes on as an exception.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw std::runtime_error("the PNG encoder failed");
  }
  png_set_write_fn(png, &out, append_to_vector, flush_nothing);
  png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < screen_height; ++y) {
    // Each pixel becomes a whole byte, as the 8-bit greyscale set in the header requires.
    for (int x = 0; x < screen_width; ++x) row[std::size_t(x)] = pixel_at(frame, x, y) ? 255 : 0;
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
#endif

void write_image(const Frame& frame, const std::string& path) {
  auto format = image_format_for(path);
  if (!format) throw std::runtime_error(path + ": the image name must end in .png or .pbm");
  // Encoding comes before fopen(), which empties an existing file: a bad extension or a failed
  // encoder leaves the old image as it was.
  auto bytes = *format == ImageFormat::png ? encode_png(frame) : encode_pbm(frame);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw std::runtime_error(path + ": " + std::strerror(errno));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    throw std::runtime_error(path + ": " + std::strerror(errno));
  // Buffered bytes may reach the disk only at the close, so its result counts too. release() keeps
  // the pointer from closing the file a second time.
  if (std::fclose(file.release()) != 0)
    throw std::runtime_error(path + ": " + std::strerror(errno));
}

}  // namespace wf
