// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_layout.hpp"

#include <algorithm>
#include <vector>

namespace wf {
namespace {

// The screen's text cells: 80 columns of 25 rows; a picture in this ratio is 4:3.
constexpr int text_columns = 80, text_rows = 25;

std::string size_text(const TerminalLayout& l) {
  return std::to_string(l.columns) + " x " + std::to_string(l.rows);
}

}  // namespace

TerminalLayout full_terminal_layout(TerminalShape shape) noexcept {
  return shape == TerminalShape::pixels ? TerminalLayout{320, 50, false}
                                        : TerminalLayout{320, 100, false};
}

TerminalLayout terminal_layout(int terminal_columns, int terminal_rows,
                               TerminalShape shape) noexcept {
  const TerminalLayout full = full_terminal_layout(shape);
  if (terminal_columns >= full.columns && terminal_rows >= full.rows) return full;
  // One row is kept for the hint line.
  const int width = std::clamp(terminal_columns, 1, full.columns);
  const int height = std::clamp(terminal_rows - 1, 1, full.rows);
  if (shape == TerminalShape::pixels) return {width, height, true};
  // A whole number of cells per text cell, so that text stays evenly spaced; the rows may fall
  // short of the shape by a twentieth.
  const int scale = std::min(width / text_columns, 21 * height / (20 * text_rows));
  if (scale >= 1) return {scale * text_columns, std::min(height, scale * text_rows), true};
  // Too low for even one cell per text cell: the text cells keep a column each, so the text
  // stays text.
  if (width >= text_columns) return {text_columns, std::min(height, text_rows), true};
  const int rows = std::max(1, std::min(height, width * text_rows / text_columns));
  return {std::clamp(rows * text_columns / text_rows, 1, width), rows, true};
}

std::string terminal_hint(const TerminalLayout& layout, TerminalShape shape, int width) {
  const std::string quit = "Ctrl+C quits.";
  std::vector<std::string> hints;
  if (layout.reduced) {
    const std::string full = size_text(full_terminal_layout(shape));
    if (shape == TerminalShape::four_by_three)
      hints.push_back("Reduced to fit: a terminal of " + full +
                      " shows every pixel (320 x 50 with --pixels). " + quit);
    hints.push_back("Reduced to fit: a terminal of " + full + " shows every pixel. " + quit);
    hints.push_back("Full size " + full + ". " + quit);
  }
  hints.push_back(quit);
  for (const std::string& h : hints)
    if (int(h.size()) <= width) return h;
  return {};
}

}  // namespace wf
