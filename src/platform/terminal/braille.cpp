/*
 * Turns a frame into braille cells and those into terminal text. braille_layout() chooses the grid
 * size, braille_grid() samples the frame into it, and braille_update() compares two grids and
 * writes the changed cells through braille_utf8(). No state is kept between calls, so the caller
 * has to pass the last drawn grid back as `before`.
 */
#include "platform/terminal/braille.hpp"

#include <algorithm>

namespace wf {
namespace {

// Bit of the braille dot at (dx, dy) in a cell, dx 0..1, dy 0..3.
constexpr std::uint8_t dot_bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

BrailleGrid braille_grid(const Frame& frame, int columns, int rows) {
  BrailleGrid g{columns, rows, std::vector<std::uint8_t>(std::size_t(columns * rows))};
  const int dots_x = columns * 2, dots_y = rows * 4;
  for (int dy = 0; dy < dots_y; ++dy) {
    // Screen rows y0..y1-1 fall under this dot row.
    int y0 = dy * screen_height / dots_y;
    // Rounded up so that no row is missed: with 196 dot rows over 200 screen rows, dot row 0
    // covers rows 0 and 1, and dot row 1 covers 1 and 2.
    int y1 = std::max(y0 + 1, ((dy + 1) * screen_height + dots_y - 1) / dots_y);
    for (int dx = 0; dx < dots_x; ++dx) {
      int x0 = dx * screen_width / dots_x;
      int x1 = std::max(x0 + 1, ((dx + 1) * screen_width + dots_x - 1) / dots_x);
      bool lit = false;
      for (int y = y0; y < y1 && !lit; ++y)
        for (int x = x0; x < x1 && !lit; ++x) lit = pixel_at(frame, x, y);
      // Dot (3, 5) falls in cell column 1, row 1, and sets bit 10h there.
      if (lit) g.dots[std::size_t((dy / 4) * columns + dx / 2)] |= dot_bit[dy % 4][dx % 2];
    }
  }
  return g;
}

std::string braille_utf8(std::uint8_t dots) {
  // U+2800 + dots, always three bytes: E2 A0|(dots>>6) 80|(dots&3F).
  return {char(0xE2), char(0xA0 | (dots >> 6)), char(0x80 | (dots & 0x3F))};
}

BrailleLayout braille_layout(int terminal_columns, int terminal_rows) noexcept {
  if (terminal_columns >= braille_full_columns && terminal_rows >= braille_full_rows)
    return {braille_full_columns, braille_full_rows, false};
  // An 80 by 24 terminal gets 80 by 23 cells; the lower bound keeps one row even when the terminal
  // has only one.
  return {std::clamp(terminal_columns, 1, braille_full_columns),
          std::clamp(terminal_rows - 1, 1, braille_full_rows), true};
}

std::string braille_update(const BrailleGrid& before, const BrailleGrid& after,
                           const std::string& colour) {
  // When set, it also keeps the loop from indexing `before.dots`, which may be shorter.
  const bool all = before.columns != after.columns || before.rows != after.rows;
  std::string out = "\x1b[0;40;" + colour + "m";
  const std::size_t start_size = out.size();
  for (int r = 0; r < after.rows; ++r) {
    int next_col = -1;  // the column the terminal's cursor stands at after our last cell
    for (int c = 0; c < after.columns; ++c) {
      auto i = std::size_t(r * after.columns + c);
      if (!all && before.dots[i] == after.dots[i]) continue;
      // Positions count from 1; a run of changed neighbours needs only one move.
      if (c != next_col) out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
      out += braille_utf8(after.dots[i]);
      next_col = c + 1;
    }
  }
  if (out.size() == start_size) return {};
  return out + "\x1b[0m";
}

}  // namespace wf
