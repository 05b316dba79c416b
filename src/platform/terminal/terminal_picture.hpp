// SPDX-License-Identifier: MIT
#pragma once
// The screen as terminal cells. Text is shown as text at every size: rows of text that follow
// each other (a block) take rows of the terminal that follow each other, from the cell where the
// block starts, and a row's text takes cells that follow each other, one text cell to a terminal
// cell (blanks too), so that text is never spaced out. Each row of a block is shown from the
// block's leftmost text to its own last: a cell that reads back as a character of the font as
// that character, any other as the braille of its own pixels. A row wider than the picture is
// cut to the columns that fit: its end is cut off, or, on the line editor's row, its start, so
// that the cursor stays in view. Everything else is Unicode braille characters of 2 × 4 dots
// (a blank when no dot is lit), a dot lit when any pixel it covers is lit, so that no lit line
// is dropped when the picture is scaled down. The line editor's cursor is shown as the
// terminal's own: its cell in reverse (or underlined, in insert mode) over what is under it.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/display.hpp"
#include "machine/frame.hpp"

namespace wf {

// The cells of a picture, row by row: ' ', a printable ASCII character, or U+2800 + dots (bit 0
// = dot 1 ... bit 7 = dot 8, the braille block's order).
struct TerminalPicture {
  int columns = 0;
  int rows = 0;
  std::vector<char32_t> cells;
  // Outside the text, cell (c, r) shows screen pixels left[c] .. left[c + 1] - 1 and top[r] ..
  // top[r + 1] - 1.
  std::vector<int> left;
  std::vector<int> top;
  // Characters that had to be left to the dots, sharing a cell with another one.
  int characters_in_dots = 0;
  int cursor = -1;                // the cell of the line editor's cursor; -1 when none is shown
  bool cursor_underline = false;  // the cursor of insert mode, over the lower half of its cell

  char32_t at(int column, int row) const { return cells[std::size_t(row * columns + column)]; }
  friend bool operator==(const TerminalPicture&, const TerminalPicture&) = default;
};

// The screen shown in `columns` × `rows` cells (1 to 320 and 1 to 100), the line editor's
// cursor drawn into it where `cursor` says (nowhere when it is empty). With fewer rows than the
// 25 text rows, whole text rows share a cell row, chosen so that rows holding text keep a row
// of their own where they can.
TerminalPicture terminal_picture(const Frame& frame, int columns, int rows,
                                 const CursorMark& cursor = {});

// The braille character of a cell's dots.
constexpr char32_t braille_cell(std::uint8_t dots) noexcept { return char32_t(0x2800 + dots); }

// The UTF-8 text of one cell.
std::string cell_utf8(char32_t cell);

// The characters the picture's cells are drawn with.
enum class CellSet {
  braille,  // Unicode braille, 2 x 4 dots a cell, in UTF-8
  cp437,    // the PC's block characters (code page 437): half blocks, shades and the full block
  ascii,    // printable ASCII only
};

// The bytes of one cell in `set`. Characters stay as they are; in block and ASCII cells a
// cell's dots are taken as four quarters (two columns, two rows of dots), a quarter lit when
// any of its dots is, and drawn as the character most like them (`-` the upper half, `_` the
// lower, `|` either side, `/` and `\` the diagonals, `#` all four).
std::string cell_bytes(char32_t cell, CellSet set);

}  // namespace wf
