// SPDX-License-Identifier: MIT
#include "platform/window/sdl/keys_overlay.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "graphics/font.hpp"

namespace wf {
namespace {

constexpr std::array<std::string_view, 12> lines{{
    "",
    " The window's own keys (any key puts the screen back)",
    "",
    " Alt+Enter or F11     full screen or a window",
    " Alt+I                sharp or integer scaling",
    " Alt+C                the colour: white, green, amber",
    " Alt+M                sound on or off",
    " Alt+S                save what the window shows",
    " Alt+V                type the clipboard's text",
    " F1 or Alt+H          these keys",
    " Ctrl+C or Ctrl+Pause the break key",
    "",
}};
constexpr int columns = 58;   // the box's width in cells, inside its frame
constexpr int first_row = 6;  // of the 25 text rows
constexpr int cell = 8;       // pixels a cell is wide and high
constexpr int left = (80 - columns) / 2;

void put(Frame& frame, int y, int column, std::uint8_t bits) noexcept {
  frame[row_offset(y) + std::size_t(column)] = bits;
}

}  // namespace

Frame with_window_keys(const Frame& screen) noexcept {
  Frame frame = screen;
  const int top = first_row * cell, height = int(lines.size()) * cell;
  // A lit frame a pixel wide around the box, dark inside, the text lit.
  for (int y = top - 2; y < top + height + 2; ++y) {
    const bool edge = y == top - 2 || y == top + height + 1;
    for (int c = left - 1; c <= left + columns; ++c) {
      std::uint8_t bits = edge ? 0xFF : 0x00;
      if (!edge && c == left - 1) bits = 0x01;
      if (!edge && c == left + columns) bits = 0x80;
      put(frame, y, c, bits);
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t k = 0; k < lines[i].size() && k < std::size_t(columns); ++k) {
      const Glyph& g = glyph(std::uint8_t(lines[i][k]));
      for (int r = 0; r < cell; ++r)
        put(frame, top + int(i) * cell + r, left + int(k), g[std::size_t(r)]);
    }
  return frame;
}

}  // namespace wf
