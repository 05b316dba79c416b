// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_layout.hpp"

#include <algorithm>
#include <vector>

#include "graphics/screen.hpp"

namespace wf {
namespace {

std::string size_text(const TerminalLayout& l) {
  return std::to_string(l.columns) + " x " + std::to_string(l.rows);
}

}  // namespace

// A braille cell holds 2 by 4 dots, so 320 x 50 cells give the 640 x 200 pixels one dot each; 100
// rows give every pixel line two rows of dots.
TerminalLayout full_terminal_layout(TerminalShape shape) noexcept {
  TerminalLayout full;
  full.columns = 320;
  full.rows = shape == TerminalShape::pixels ? 50 : 100;
  return full;
}

TerminalLayout terminal_layout(int terminal_columns, int terminal_rows, TerminalShape shape,
                               bool hint_row) noexcept {
  TerminalLayout l = full_terminal_layout(shape);
  // Sizes below 1 count as 1, which keeps the width and height fitted below from reaching 0.
  terminal_columns = std::max(terminal_columns, 1);
  terminal_rows = std::max(terminal_rows, 1);
  if (terminal_columns < l.columns || terminal_rows < l.rows) {
    const int full_columns = l.columns, full_rows = l.rows;
    l.reduced = true;
    const int width = std::min(terminal_columns, full_columns);
    // The hint's row is set aside before the picture is fitted, except in a one-row terminal,
    // where the picture needs it.
    const int height =
        std::min(hint_row && terminal_rows > 1 ? terminal_rows - 1 : terminal_rows, full_rows);
    // The largest picture of the shape that fits.
    if (width * full_rows <= height * full_columns) {
      l.columns = width;
      // Division rounds down: 2 columns give 2 * 100 / 320 = 0 rows, hence the minimum of 1.
      l.rows = std::max(1, width * full_rows / full_columns);
    } else {
      l.rows = height;
      l.columns = std::max(1, height * full_columns / full_rows);
    }
    // Where the terminal is wide enough, a 4:3 picture narrower than the screen's 80 text
    // columns is made 80 wide (at most 25 rows), so that each text column has a cell of its own.
    if (shape == TerminalShape::four_by_three && l.columns < max_text_columns &&
        terminal_columns >= max_text_columns) {
      // Only a picture bound by its height gets here: 80 x 24 leaves 23 rows, which give 73
      // columns, widened to 80.
      l.columns = max_text_columns;
      l.rows = std::min(height, text_rows);
    }
    l.hint = hint_row && terminal_rows > l.rows;
  }
  l.left = (terminal_columns - l.columns) / 2;
  // Picture and hint are centred as one block, so the hint's row counts in the height.
  l.top = std::max(0, (terminal_rows - l.rows - (l.hint ? 1 : 0)) / 2);
  return l;
}

std::string terminal_hint(const TerminalLayout& layout, TerminalShape shape, int width) {
  const std::string quit = "Ctrl+C quits.";
  std::vector<std::string> hints;
  if (layout.columns < max_text_columns) {
    // A text row wider than the picture is cut: say what width shows every row whole.
    const std::string whole = std::to_string(max_text_columns) + " columns";
    hints.push_back("Text rows cut to fit: " + whole + " show them whole, " +
                    size_text(full_terminal_layout(shape)) + " every pixel. " + quit);
    hints.push_back("Text rows cut: " + whole + " show them whole. " + quit);
    hints.push_back(whole + " show whole rows. " + quit);
    hints.push_back("Whole rows at " + whole + ". " + quit);
  }
  if (layout.reduced) {
    const std::string full = size_text(full_terminal_layout(shape));
    if (shape == TerminalShape::four_by_three)
      hints.push_back("Reduced to fit: a terminal of " + full +
                      " shows every pixel (320 x 50 with --pixels). " + quit);
    hints.push_back("Reduced to fit: a terminal of " + full + " shows every pixel. " + quit);
    hints.push_back("Full size " + full + ". " + quit);
  }
  hints.push_back(quit);
  // The first hint that fits wins, so the order above is one of preference. A cut picture with 35
  // columns for its hint passes over the 39 characters of "Whole rows at" and gets "Full size 320
  // x 100", 34 long. Below 13 columns not even `quit` fits.
  for (const std::string& h : hints)
    if (int(h.size()) <= width) return h;
  return {};
}

int terminal_hint_column(const TerminalLayout& layout, int length, int width) noexcept {
  // A hint wider than the picture starts left of it: 56 characters under 28 columns at 16 start at
  // 2. The inner max keeps the upper bound from falling below 0, which std::clamp requires.
  return std::clamp(layout.left + (layout.columns - length) / 2, 0, std::max(0, width - length));
}

}  // namespace wf
