// SPDX-License-Identifier: MIT
#pragma once
// Where the picture goes in a terminal of a given size. By default the picture keeps the
// screen's 4:3 shape: a terminal cell is about twice as tall as wide, as a text cell of the
// screen is, so the picture takes columns and rows in the screen's 80:25, and at full size,
// 320 × 100 cells, every pixel has a dot of its own. `pixels`: one dot per pixel at full size
// (320 × 50 cells), in that shape. A smaller terminal gets the largest picture of the shape
// that fits, with a hint line below it, except that a terminal of 80 columns or more gives the
// picture 80 of them, so that every text column has a cell (the rows then fall short of the
// shape). The picture, and its hint line, are centred in the terminal.
#include <string>

namespace wf {

enum class TerminalShape { four_by_three, pixels };

struct TerminalLayout {
  int columns = 0;  // of the picture
  int rows = 0;
  int left = 0;  // the terminal column and row of its top left cell, from 0
  int top = 0;
  bool reduced = false;  // smaller than full size
  bool hint = false;     // a hint line in the row below the picture
  friend bool operator==(const TerminalLayout&, const TerminalLayout&) = default;
};

// The full size of the picture in cells.
TerminalLayout full_terminal_layout(TerminalShape shape) noexcept;

// `hint_row` false: a reduced picture may take the hint line's row as well.
TerminalLayout terminal_layout(int terminal_columns, int terminal_rows, TerminalShape shape,
                               bool hint_row = true) noexcept;

// The line below the picture: the width that shows every text row whole (for a picture
// narrower than the text), the full-size terminal and how to quit, in as many words as fit in
// `width` columns (empty when nothing fits).
std::string terminal_hint(const TerminalLayout& layout, TerminalShape shape, int width);

// The terminal column (from 0) where a hint of `length` starts: centred under the picture, and
// within a terminal `width` wide.
int terminal_hint_column(const TerminalLayout& layout, int length, int width) noexcept;

}  // namespace wf
