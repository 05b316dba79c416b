// SPDX-License-Identifier: MIT
#include "icon_art.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wf::icon {
namespace {

constexpr double row_height = 2.4;  // a 4:3 picture of 640 × 200 pixels: 480 / 200
constexpr double tile_margin = 1.0 / 16;
constexpr double tile_radius = 0.18;
constexpr double picture_span = 0.76;  // of the icon's width, for the longer side of the picture
constexpr std::uint8_t tile_rgb[3] = {0x14, 0x18, 0x1c};
constexpr std::uint8_t line_rgb[3] = {0xf4, 0xf4, 0xf0};

// Where the picture sits on an icon of side `size`: icon x = ox + (screen x - left) * scale,
// icon y = oy + (screen y - top) * row_height * scale.
struct Placement {
  double scale, ox, oy;
};

Placement place(const Box& box, double size) {
  double w = box.width(), h = box.height() * row_height;
  double scale = size * picture_span / std::max(w, h);
  return {scale, (size - w * scale) / 2, (size - h * scale) / 2};
}

// The place of the icon pixel (x, y) in a row-by-row array of `size` × `size`.
std::size_t cell(int x, int y, int size) {
  return std::size_t(y) * std::size_t(size) + std::size_t(x);
}

// How much of the icon pixel (px, py) the rounded tile covers, from 4 × 4 samples.
double tile_cover(int px, int py, int size) {
  double lo = size * tile_margin, hi = size - lo, r = size * tile_radius;
  int inside = 0;
  for (int sy = 0; sy < 4; ++sy)
    for (int sx = 0; sx < 4; ++sx) {
      double x = px + (sx + 0.5) / 4, y = py + (sy + 0.5) / 4;
      double cx = std::clamp(x, lo + r, hi - r), cy = std::clamp(y, lo + r, hi - r);
      bool in = x >= lo && x <= hi && y >= lo && y <= hi &&
                (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
      inside += in;
    }
  return inside / 16.0;
}

// The share of every icon pixel that lit screen pixels cover, each screen pixel a rectangle
// of scale × row_height·scale icon pixels.
std::vector<double> coverage(const AircraftPicture& p, int size, const Placement& at) {
  std::vector<double> cover(cell(0, size, size), 0.0);
  for (int y = p.box.top; y <= p.box.bottom; ++y)
    for (int x = p.box.left; x <= p.box.right; ++x) {
      if (!pixel_at(p.pixels, x, y)) continue;
      double x0 = at.ox + (x - p.box.left) * at.scale, x1 = x0 + at.scale;
      double y0 = at.oy + (y - p.box.top) * row_height * at.scale;
      double y1 = y0 + row_height * at.scale;
      for (int iy = int(y0); iy < std::min(size, int(std::ceil(y1))); ++iy)
        for (int ix = int(x0); ix < std::min(size, int(std::ceil(x1))); ++ix) {
          double w = std::min<double>(x1, ix + 1) - std::max<double>(x0, ix);
          double h = std::min<double>(y1, iy + 1) - std::max<double>(y0, iy);
          if (w > 0 && h > 0) cover[cell(ix, iy, size)] += w * h;
        }
    }
  return cover;
}

}  // namespace

Rgba icon_pixels(const AircraftPicture& picture, int size) {
  Placement at = place(picture.box, size);
  std::vector<double> cover = coverage(picture, size, at);
  // A one-pixel stroke covers `scale` of an icon pixel's width: shown at full strength.
  double strength = std::max(1.0, 1.0 / at.scale);
  Rgba out{size, std::vector<std::uint8_t>(cell(0, size, size) * 4)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double lit = std::min(1.0, cover[cell(x, y, size)] * strength);
      std::uint8_t* o = &out.px[cell(x, y, size) * 4];
      for (int c = 0; c < 3; ++c)
        o[c] = std::uint8_t(std::lround(tile_rgb[c] + (line_rgb[c] - tile_rgb[c]) * lit));
      o[3] = std::uint8_t(std::lround(255 * tile_cover(x, y, size)));
    }
  return out;
}

std::string icon_svg(const AircraftPicture& picture) {
  constexpr int size = 256;
  Placement at = place(picture.box, size);
  auto point = [&](int x, int y) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f %.2f", at.ox + (x - picture.box.left + 0.5) * at.scale,
                  at.oy + (y - picture.box.top + 0.5) * row_height * at.scale);
    return std::string(text);
  };
  std::string path;
  int last_x = -1, last_y = -1;
  for (const ScreenLine& l : picture.lines) {
    if (l.x0 != last_x || l.y0 != last_y) path += (path.empty() ? "M" : " M") + point(l.x0, l.y0);
    path += " L" + point(l.x1, l.y1);
    last_x = l.x1;
    last_y = l.y1;
  }
  char tile[200];
  double lo = size * tile_margin;
  std::snprintf(
      tile, sizeof tile,
      "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"#%02x%02x%02x\"/>", lo,
      lo, size - 2 * lo, size - 2 * lo, size * tile_radius, tile_rgb[0], tile_rgb[1], tile_rgb[2]);
  char stroke[8];
  std::snprintf(stroke, sizeof stroke, "#%02x%02x%02x", line_rgb[0], line_rgb[1], line_rgb[2]);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n" +
         std::string(tile) + "\n<path fill=\"none\" stroke=\"" + stroke +
         "\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"" + path +
         "\"/>\n</svg>\n";
}

}  // namespace wf::icon
