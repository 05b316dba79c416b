// SPDX-License-Identifier: MIT
#pragma once
// How big the picture is drawn in a terminal of a given size. By default the picture keeps the
// screen's 4:3 shape: a terminal cell is about twice as tall as wide, as a text cell of the
// screen is, so the picture takes columns and rows in the screen's 80:25, and 80 × 25 cells
// are its text cells one for one. At full size, 320 × 100 cells, every pixel has a dot of its
// own. `pixels`: one dot per pixel at full size (320 × 50 cells), the terminal's shape taken as
// it comes. A smaller terminal gets the picture scaled down, with a hint line below it.
#include <string>

namespace wf {

enum class TerminalShape { four_by_three, pixels };

struct TerminalLayout {
  int columns = 0;  // of the picture, drawn from the top left
  int rows = 0;
  bool reduced = false;  // smaller than full size
};

// The full size of the picture in cells.
TerminalLayout full_terminal_layout(TerminalShape shape) noexcept;

TerminalLayout terminal_layout(int terminal_columns, int terminal_rows,
                               TerminalShape shape) noexcept;

// The line below the picture: the full-size terminal and how to quit, in as many words as fit
// in `width` columns (empty when nothing fits).
std::string terminal_hint(const TerminalLayout& layout, TerminalShape shape, int width);

}  // namespace wf
