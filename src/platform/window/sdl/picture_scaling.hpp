// SPDX-License-Identifier: MIT
#pragma once
// How the 640 × 200 screen becomes the window's 4:3 picture. Two ways:
// - sharp (the default): the screen is first enlarged by whole numbers (each pixel a block of
//   a × b window pixels, as large as fits), then smoothed to the final size; strokes keep an even
//   width and no pixel is lost at any window size.
// - integer: the largest whole multiple k that fits: 640·k × 480·k, centred, each pixel k window
//   pixels wide and every window row showing one screen row (the 4:3 row mapping of images).
// The picture is drawn as a texture of `texture_w` × `texture_h` pixels stretched over `rect`.
#include <cstdint>
#include <span>

#include "machine/frame.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/window/window_settings.hpp"

namespace wf {

struct PictureLayout {
  PictureRect rect;  // where the picture goes in the window
  int texture_w = 0, texture_h = 0;
  bool smooth = false;  // stretched with linear filtering (else the texture fits exactly)
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

PictureLayout picture_layout(Scaling scaling, int out_w, int out_h) noexcept;

// Paints the frame into texture pixels (0xAARRGGBB, `pitch` pixels a row) for `layout`.
void paint_picture(const Frame& frame, const PictureLayout& layout, std::uint32_t lit,
                   std::span<std::uint32_t> pixels, int pitch) noexcept;

}  // namespace wf
