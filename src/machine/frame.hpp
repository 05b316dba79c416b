// SPDX-License-Identifier: MIT
#pragma once
// The screen memory of the 640 × 200 two-colour mode, as the adapter holds it: 16 KiB in two
// banks, even rows from byte 0, odd rows from byte 8192; each row is 80 bytes and the leftmost
// pixel of a byte is its most significant bit. Every consumer reads pixels from here.
#include <array>
#include <cstddef>
#include <cstdint>

namespace wf {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 200;
inline constexpr std::size_t row_bytes = 80;
inline constexpr std::size_t bank_bytes = 8192;
inline constexpr std::size_t frame_bytes = 16384;

using Frame = std::array<std::uint8_t, frame_bytes>;

constexpr std::size_t row_offset(int y) noexcept {
  return std::size_t(y >> 1) * row_bytes + (y & 1 ? bank_bytes : 0);
}

constexpr bool pixel_at(const Frame& frame, int x, int y) noexcept {
  return (frame[row_offset(y) + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

}  // namespace wf
