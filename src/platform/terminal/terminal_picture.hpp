// SPDX-License-Identifier: MIT
#pragma once
// The screen as terminal cells. Each cell shows a rectangle of screen pixels: a text cell that
// reads back as a character of the font is shown as that character wherever the terminal has
// fewer dots than the screen has pixels; every other cell is a Unicode braille character of
// 2 × 4 dots (a blank when no dot is lit). A dot is lit when any pixel it covers is lit, so no
// lit line is ever dropped when the picture is scaled down.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/frame.hpp"

namespace wf {

// The cells of a picture, row by row: ' ', a printable ASCII character, or U+2800 + dots (bit 0
// = dot 1 ... bit 7 = dot 8, the braille block's order).
struct TerminalPicture {
  int columns = 0;
  int rows = 0;
  std::vector<char32_t> cells;
  // Cell (c, r) shows screen pixels left[c] .. left[c + 1] - 1 and top[r] .. top[r + 1] - 1.
  std::vector<int> left;
  std::vector<int> top;
  // Characters that had to be left to the dots, sharing a cell with another one.
  int characters_in_dots = 0;

  char32_t at(int column, int row) const { return cells[std::size_t(row * columns + column)]; }
  friend bool operator==(const TerminalPicture&, const TerminalPicture&) = default;
};

// The screen shown in `columns` × `rows` cells (1 to 320 and 1 to 100). With fewer rows than
// the 25 text rows, whole text rows share a cell row, chosen so that rows holding text keep a
// row of their own where they can.
TerminalPicture terminal_picture(const Frame& frame, int columns, int rows);

// The braille character of a cell's dots.
constexpr char32_t braille_cell(std::uint8_t dots) noexcept { return char32_t(0x2800 + dots); }

// The UTF-8 text of one cell.
std::string cell_utf8(char32_t cell);

}  // namespace wf
