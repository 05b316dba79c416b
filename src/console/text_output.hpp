// SPDX-License-Identifier: MIT
#pragma once
// Text written into the screen's character cells at the console's cursor: characters, new
// lines with scrolling, message text, cursor placement and the function-key legend line.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/console_context.hpp"
#include "console/tones.hpp"

namespace wf {

// Character codes that put_char and message text act on rather than draw, and the code the
// keyboard gives for the break key.
namespace control_code {
inline constexpr std::uint8_t break_key = 0x03, bell = 0x07, tab = 0x09, line_feed = 0x0A,
                              clear = 0x0C, carriage_return = 0x0D, cursor_right = 0x1C,
                              cursor_left = 0x1D;
}  // namespace control_code

class TextOutput {
 public:
  TextOutput(ConsoleContext& context, Tones& tones) noexcept : context_(context), tones_(tones) {}

  // put_char keeps the control codes 7 (bell), 1Dh (left), 1Ch (right), 0Dh and 0Ah (new line)
  // and 0Ch (clear screen); every other code is drawn, and writing into the last column moves
  // the cursor to the next row at once. Writing never fails.
  void put_char(std::uint8_t code);
  // Column 1 of the next row; from row 24, rows 1 to 24 scroll up and the line being edited
  // moves up with its text.
  void new_line();
  // Message text: code 13 is a new line, a tab writes blanks up to the next tab stop.
  void print_text(std::span<const std::uint8_t> bytes);
  void print_text(std::string_view text);
  // Up to five values in this order: row, column, cursor visible, cursor start line, cursor stop
  // line; a value not passed keeps its setting. Error 5 for a refused value, error 2 for more
  // than five values; nothing changes on error.
  void set_cursor(std::span<const std::optional<int>> values);
  void set_cursor(int row, int column);
  // Mode 0 hides the function-key legend line (blanking row 25 if it was shown). Showing and
  // listing the legend are not part of this system: any other mode is error 5.
  void set_key_legend(int mode);

 private:
  void cursor_right();
  ConsoleState& state() noexcept { return context_.state; }
  Screen& screen() noexcept { return context_.screen; }

  ConsoleContext& context_;
  Tones& tones_;
};

}  // namespace wf
