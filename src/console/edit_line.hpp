// SPDX-License-Identifier: MIT
#pragma once
// The line editor's records: the finished line it returns and the line being edited.
#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/screen.hpp"

namespace wf {

// The longest line the editor takes.
inline constexpr std::size_t max_line_length = 255;

// A finished line: its characters, followed by a zero byte in the buffer.
struct TypedLine {
  std::array<std::uint8_t, max_line_length + 1> buffer{};
  std::uint8_t length = 0;
};

// The line being edited, while edit_line runs.
struct EditLine {
  TypedLine line;
  std::uint8_t cursor_index = 0;  // 0 to length
  bool insert_mode = false;       // toggled by Insert; every line starts in overwrite mode
  TextCursor line_start;          // the cell of the first character: the cursor when editing began
  TextCursor line_end;            // the cell just after the last character
  TextCursor saved_cursor;        // the cell to return to after redrawing the rest of the line
};

}  // namespace wf
