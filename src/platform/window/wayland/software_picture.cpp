// SPDX-License-Identifier: MIT
#include "platform/window/wayland/software_picture.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace wf {
namespace {

// Draws a frame in plain memory: the window is blackened, a texture is painted at the size the
// layout asks for, and that texture is copied or smoothed into the picture's rectangle. Smoothing
// treats texels as either dark or lit and mixes by the lit share of the four around each sampling
// point, whose positions and weights are worked out once per axis.
constexpr std::uint32_t dark = 0xFF000000;

// Where a picture pixel samples the texture along one axis: the texel to its left or top and
// the weight (of 256) of the one after it, pixel centres on pixel centres.
struct Sample {
  int first = 0, second = 0;
  std::uint32_t weight = 0;
};

// For 2 texels over 4 pixels the sampling points are -0.25, 0.25, 0.75 and 1.25. The outer two are
// clamped to 0 and 1 and take one texel alone; the inner two lie between texels 0 and 1 with
// weights 64 and 192.
std::vector<Sample> samples(int texture, int picture) {
  std::vector<Sample> out(std::size_t(std::max(picture, 0)));
  for (int i = 0; i < picture; ++i) {
    const double at = (i + 0.5) * texture / picture - 0.5;
    const double clamped = std::clamp(at, 0.0, double(texture - 1));
    const int first = int(clamped);
    out[std::size_t(i)] = {first, std::min(first + 1, texture - 1),
                           std::uint32_t((clamped - first) * 256.0 + 0.5)};
  }
  return out;
}

// The share runs from 0 to 65536, so 255 * 65536 + 32768 stays within 32 bits. Half of 255, share
// 32768, rounds to 128. Starting from dark keeps the alpha byte full.
std::uint32_t scaled(std::uint32_t colour, std::uint32_t share) noexcept {
  std::uint32_t out = dark;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t c = (colour >> shift) & 0xFF;
    out |= ((c * share + 32768) >> 16) << shift;
  }
  return out;
}

// The texture stretched over the rectangle: each pixel the lit colour in the share the lit
// texels around its sampling point have.
void smooth(const std::vector<std::uint32_t>& texture, const PictureLayout& layout,
            std::uint32_t lit, std::uint32_t* out, int stride) {
  const int tw = layout.texture_w;
  const std::vector<Sample> xs = samples(tw, layout.rect.w);
  const std::vector<Sample> ys = samples(layout.texture_h, layout.rect.h);
  auto on = [&](int y, int x) -> std::uint32_t {
    return texture[std::size_t(y) * std::size_t(tw) + std::size_t(x)] != dark ? 1u : 0u;
  };
  for (int y = 0; y < layout.rect.h; ++y) {
    const Sample& sy = ys[std::size_t(y)];
    std::uint32_t* row =
        out + std::size_t(layout.rect.y + y) * std::size_t(stride) + std::size_t(layout.rect.x);
    for (int x = 0; x < layout.rect.w; ++x) {
      const Sample& sx = xs[std::size_t(x)];
      const std::uint32_t top =
          on(sy.first, sx.first) * (256 - sx.weight) + on(sy.first, sx.second) * sx.weight;
      const std::uint32_t bottom =
          on(sy.second, sx.first) * (256 - sx.weight) + on(sy.second, sx.second) * sx.weight;
      // The weights of each axis add up to 256, so four lit texels give exactly 65536 and the lit
      // colour goes out unchanged.
      const std::uint32_t share = top * (256 - sy.weight) + bottom * sy.weight;
      row[x] = share == 0 ? dark : share == 65536 ? lit : scaled(lit, share);
    }
  }
}

}  // namespace

void paint_window(const Frame& frame, Scaling scaling, std::uint32_t lit, int w, int h,
                  std::span<std::uint32_t> out, int stride) {
  if (w <= 0 || h <= 0 || stride < w || out.size() < std::size_t(stride) * std::size_t(h)) return;
  // Black goes in first, so a layout with no room for a picture still leaves a defined window.
  for (int y = 0; y < h; ++y)
    std::fill_n(out.data() + std::size_t(y) * std::size_t(stride), w, dark);
  const PictureLayout layout = picture_layout(scaling, w, h);
  if (layout.texture_w <= 0 || layout.texture_h <= 0 || layout.rect.w <= 0 || layout.rect.h <= 0)
    return;
  std::vector<std::uint32_t> texture(std::size_t(layout.texture_w) * std::size_t(layout.texture_h));
  paint_picture(frame, layout, lit, texture, layout.texture_w);
  // The plain copy below needs one texel per pixel, so a texture of another size is smoothed even
  // when the layout does not ask for it.
  if (layout.smooth || layout.texture_w != layout.rect.w || layout.texture_h != layout.rect.h) {
    smooth(texture, layout, lit, out.data(), stride);
    return;
  }
  for (int y = 0; y < layout.rect.h; ++y)
    std::copy_n(texture.data() + std::size_t(y) * std::size_t(layout.texture_w), layout.rect.w,
                out.data() + std::size_t(layout.rect.y + y) * std::size_t(stride) +
                    std::size_t(layout.rect.x));
}

}  // namespace wf
