// SPDX-License-Identifier: MIT
#pragma once
// Text on the screen, cell by cell: drawing a character into a cell, the line editor's cursor
// block, scrolling the text rows, and reading the text back from the cells.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "graphics/screen.hpp"
#include "machine/display.hpp"

namespace wf {

// Draws character code into the cell at row 1..25, column 1..text columns. In the two-colour
// mode the cell's 64 pixels are replaced by the glyph (glyph pixels 1, the others 0); in the
// four-colour mode glyph pixels take the low two bits of the text attribute; in a text mode
// the cell holds the code and the text attribute. A cell outside the screen is ignored.
void draw_glyph(Screen& screen, int row, int column, std::uint8_t code);

// Which pixel rows of a cell the editor's cursor covers.
enum class CursorBlock {
  full,        // pixel rows 0 to 7 (overwrite)
  lower_half,  // pixel rows 4 to 7 (insert)
};

// Inverts the cell's pixels of the block (in a graphics mode; a text mode has the hardware
// cursor and nothing changes). Doing it twice restores the cell. Returns the bits of screen
// memory it inverted, as a rectangle of the 640 x 200 frame (empty when none).
CursorMark xor_cursor_block(Screen& screen, int row, int column, CursorBlock block);

// Moves text rows 2 to 24 up by one row over the full width and fills row 24 with the fill
// attribute (in a graphics mode: pixel rows 8 to 191 move up by 8 and pixel rows 184 to 191
// take the fill attribute byte). Row 25 is never touched.
void scroll_text_up(Screen& screen);

// The character shown in the cell at row, column: a cell whose pixels are exactly the glyph
// of one of codes 32 to 126 gives that character (an empty cell gives ' '); any other cell
// gives nothing. In a text mode the stored code decides (codes 0 and 32 read as ' ').
std::optional<char> read_cell(const Screen& screen, int row, int column);

// The same for a two-colour screen memory alone.
std::optional<char> read_cell(const Frame& frame, int row, int column);

// The 25 text rows as the screen shows them: each cell by read_cell, '#' for a cell that is
// not text, trailing blanks removed.
std::array<std::string, text_rows> screen_text(const Screen& screen);
std::array<std::string, text_rows> screen_text(const Frame& frame);

}  // namespace wf
