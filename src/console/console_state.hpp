// SPDX-License-Identifier: MIT
#pragma once
// The console's own record: the text cursor and its shape, the function-key legend line and the
// break flag. One instance lives for the whole run.
#include <cstdint>

#include "graphics/screen.hpp"

namespace wf {

struct ConsoleState {
  TextCursor cursor;                   // row 1..25, column 1..text columns
  std::uint8_t cursor_visible = 0;     // the last visibility value given to set_cursor
  std::uint8_t cursor_start_line = 6;  // the text-mode cursor's first and last scan line
  std::uint8_t cursor_stop_line = 7;   // (11 and 12 on a monochrome adapter)
  std::uint8_t legend_shown = 0;       // 0: the function-key legend line (row 25) is hidden
  std::uint8_t break_flag = 0;         // FFh once the break key was pressed; read_key clears it
};

// One cell back: from column 1 to the last column of the row above; row 1, column 1 stays.
constexpr void step_back(TextCursor& cell, int text_columns) noexcept {
  if (cell.column > 1) {
    --cell.column;
  } else if (cell.row > 1) {
    --cell.row;
    cell.column = std::uint8_t(text_columns);
  }
}

}  // namespace wf
