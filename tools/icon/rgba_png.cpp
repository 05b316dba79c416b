// SPDX-License-Identifier: MIT
#include "rgba_png.hpp"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace wf::icon {

// Writes the image through libpng row by row, top first, turning each failure into an exception,
// while the unique_ptr closes the file on every way out.
void write_rgba_png(const Rgba& image, const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("out of memory for " + path);
  }
  // No error handlers were given, so a libpng error in the calls below jumps back here with a
  // nonzero result.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot write " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(image.size), png_uint_32(image.size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.size; ++y)
    png_write_row(png, image.px.data() + std::size_t(y) * std::size_t(image.size) * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing brings out errors in data still buffered; the closing call's result is discarded by
  // the unique_ptr.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace wf::icon
