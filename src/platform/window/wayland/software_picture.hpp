// SPDX-License-Identifier: MIT
#pragma once
// The window's picture drawn in software, as the SDL window draws it with its renderer: the
// screen's texture of picture_layout() (whole-number blocks), then, for sharp scaling, smoothed
// (bilinear, sampled at pixel centres) to the picture's rectangle; black around it.
#include <cstdint>
#include <span>

#include "machine/frame.hpp"
#include "platform/window/sdl/picture_scaling.hpp"

namespace wf {

// Paints `frame` into `out`: `w` x `h` pixels 0xAARRGGBB, `stride` pixels a row. `lit` is the
// colour of lit pixels (0xAARRGGBB).
void paint_window(const Frame& frame, Scaling scaling, std::uint32_t lit, int w, int h,
                  std::span<std::uint32_t> out, int stride);

}  // namespace wf
