// SPDX-License-Identifier: MIT
// Checks of the program's pictures for the end-to-end tests:
//   image_tool same EXPECTED ACTUAL [COPY_ON_MISMATCH [IGNORE_X IGNORE_Y IGNORE_W IGNORE_H]]
//       the two images (PNG or P4 PBM, of the same size) light the same pixels outside the
//       ignored rectangle; on a mismatch ACTUAL is copied to COPY_ON_MISMATCH for a reviewer.
//   image_tool window ROOT.png X Y W H EXPECTED [IGNORE_X IGNORE_Y IGNORE_W IGNORE_H]
//       the window at X,Y (W × H) in a screenshot of the whole display shows EXPECTED: its
//       letterboxed picture sampled at the centre of every screen pixel, outside the ignored
//       rectangle of screen pixels.
//   image_tool cells CAPTURE.txt EXPECTED COLUMNS ROWS [pixels]
//       a capture of a terminal of COLUMNS x ROWS shows EXPECTED where the program places its
//       picture there (text as text, the rest in braille; `pixels`: in the --pixels shape).
//   image_tool layout COLUMNS ROWS [pixels]
//       where the picture goes in such a terminal: its columns, rows, left and top (from 0).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/frame.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/terminal/terminal_layout.hpp"
#include "platform/terminal/terminal_picture.hpp"

namespace {

struct Rgb {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGB
  int lum(int x, int y) const {
    const unsigned char* p = &px[std::size_t((y * w + x) * 3)];
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
  }
};

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(f), {}};
}

Rgb read_image(const std::string& path) {
  std::string bytes = slurp(path);
  Rgb img;
  if (bytes.rfind("P4", 0) == 0) {
    int w = 0, h = 0, off = 0;
    std::sscanf(bytes.c_str(), "P4 %d %d%n", &w, &h, &off);
    ++off;  // the one white-space byte after the header
    img.w = w;
    img.h = h;
    img.px.resize(std::size_t(w * h * 3));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char b = (unsigned char)bytes[std::size_t(off + y * ((w + 7) / 8) + x / 8)];
        bool ink = (b >> (7 - x % 8)) & 1;
        for (int c = 0; c < 3; ++c) img.px[std::size_t((y * w + x) * 3 + c)] = ink ? 0 : 255;
      }
    return img;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    std::fprintf(stderr, "%s: not a PNG or PBM image\n", path.c_str());
    std::exit(2);
  }
  image.format = PNG_FORMAT_RGB;
  img.w = int(image.width);
  img.h = int(image.height);
  img.px.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, img.px.data(), 0, nullptr);
  return img;
}

struct Ignore {
  int x = 0, y = 0, w = 0, h = 0;
  bool covers(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

Ignore ignore_from(int argc, char** argv, int first) {
  if (argc < first + 4) return {};
  return {std::atoi(argv[first]), std::atoi(argv[first + 1]), std::atoi(argv[first + 2]),
          std::atoi(argv[first + 3])};
}

wf::Frame to_frame(const Rgb& img, const std::string& name) {
  if (img.w != wf::screen_width || img.h != wf::screen_height) {
    std::fprintf(stderr, "%s is %d x %d, not 640 x 200\n", name.c_str(), img.w, img.h);
    std::exit(1);
  }
  wf::Frame f{};
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x)
      if (img.lum(x, y) >= 128) f[wf::row_offset(y) + std::size_t(x / 8)] |= 0x80 >> (x % 8);
  return f;
}

int report(long differing, long first_x, long first_y, const char* what) {
  if (differing == 0) return 0;
  std::fprintf(stderr, "%ld %s differ, the first at %ld,%ld\n", differing, what, first_x, first_y);
  return 1;
}

int same(int argc, char** argv) {
  Rgb want = read_image(argv[2]), got = read_image(argv[3]);
  if (want.w != got.w || want.h != got.h) {
    std::fprintf(stderr, "%s is %d x %d, %s is %d x %d\n", argv[2], want.w, want.h, argv[3], got.w,
                 got.h);
    return 1;
  }
  Ignore ignore = ignore_from(argc, argv, 5);
  long diff = 0, fx = -1, fy = -1;
  for (int y = 0; y < want.h; ++y)
    for (int x = 0; x < want.w; ++x)
      if (!ignore.covers(x, y) && (want.lum(x, y) >= 128) != (got.lum(x, y) >= 128) && diff++ == 0)
        fx = x, fy = y;
  if (diff && argc > 4 && *argv[4]) {
    std::ofstream(argv[4], std::ios::binary) << slurp(argv[3]);
    std::fprintf(stderr, "the image made is kept as %s\n", argv[4]);
  }
  return report(diff, fx, fy, "pixels");
}

int window(int argc, char** argv) {
  Rgb root = read_image(argv[2]);
  int wx = std::atoi(argv[3]), wy = std::atoi(argv[4]), ww = std::atoi(argv[5]),
      wh = std::atoi(argv[6]);
  wf::Frame want = to_frame(read_image(argv[7]), argv[7]);
  Ignore ignore = ignore_from(argc, argv, 8);
  wf::PictureRect r = wf::letterbox(ww, wh);
  long diff = 0, fx = -1, fy = -1;
  for (int y = 0; y < wf::screen_height; ++y)
    for (int x = 0; x < wf::screen_width; ++x) {
      if (ignore.covers(x, y)) continue;
      int sx = wx + r.x + int((x + 0.5) * r.w / wf::screen_width);
      int sy = wy + r.y + int((y + 0.5) * r.h / wf::screen_height);
      if (sx < 0 || sy < 0 || sx >= root.w || sy >= root.h) return report(1, x, y, "pixels");
      bool lit = root.lum(sx, sy) >= 128;
      if (lit != wf::pixel_at(want, x, y) && diff++ == 0) fx = x, fy = y;
    }
  return report(diff, fx, fy, "pixels");
}

// The capture's cells, one code point each (a capture line is UTF-8).
std::vector<char32_t> decode_utf8(const std::string& line) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + std::size_t(k) < line.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(line[i + std::size_t(k)]) & 0x3F);
    out.push_back(c);
    i += std::size_t(extra) + 1;
  }
  return out;
}

wf::TerminalLayout layout_from(int argc, char** argv, int first) {
  const bool pixels = argc > first + 2 && std::string(argv[first + 2]) == "pixels";
  return wf::terminal_layout(std::atoi(argv[first]), std::atoi(argv[first + 1]),
                             pixels ? wf::TerminalShape::pixels : wf::TerminalShape::four_by_three);
}

int cells(int argc, char** argv) {
  std::string capture = slurp(argv[2]);
  wf::Frame want = to_frame(read_image(argv[3]), argv[3]);
  const wf::TerminalLayout l = layout_from(argc, argv, 4);
  wf::TerminalPicture picture = wf::terminal_picture(want, l.columns, l.rows);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= capture.size();) {
    auto end = capture.find('\n', start);
    if (end == std::string::npos) end = capture.size();
    lines.push_back(capture.substr(start, end - start));
    start = end + 1;
  }
  long diff = 0, fx = -1, fy = -1;
  for (int r = 0; r < l.rows; ++r) {
    const std::size_t line = std::size_t(l.top + r);
    const std::vector<char32_t> got = decode_utf8(line < lines.size() ? lines[line] : "");
    for (int c = 0; c < l.columns; ++c) {
      // A capture leaves out the blanks at the end of a line.
      const std::size_t at = std::size_t(l.left + c);
      const char32_t shown = at < got.size() ? got[at] : U' ';
      if (shown != picture.at(c, r) && diff++ == 0) fx = c, fy = r;
    }
  }
  return report(diff, fx, fy, "cells");
}

int layout(int argc, char** argv) {
  const wf::TerminalLayout l = layout_from(argc, argv, 2);
  std::printf("%d %d %d %d\n", l.columns, l.rows, l.left, l.top);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "same" && argc >= 4) return same(argc, argv);
  if (cmd == "window" && argc >= 8) return window(argc, argv);
  if (cmd == "cells" && argc >= 6) return cells(argc, argv);
  if (cmd == "layout" && argc >= 4) return layout(argc, argv);
  std::fprintf(stderr, "usage: see the comment at the top of image_tool.cpp\n");
  return 2;
}
