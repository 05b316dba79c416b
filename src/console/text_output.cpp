// SPDX-License-Identifier: MIT
// Text output on the screen at the console's cursor.
#include "console/text_output.hpp"

#include <array>

#include "errors/run_time_error.hpp"
#include "graphics/text_cells.hpp"

namespace wf {

namespace {
constexpr int last_scroll_row = 24;  // rows 1 to 24 scroll; row 25 stays
}  // namespace

// The cursor never rests beyond the last column: from there it goes on to the next row.
void TextOutput::cursor_right() {
  if (++state().cursor.column > screen().state.text_columns) new_line();
}

void TextOutput::put_char(std::uint8_t code) {
  switch (code) {
    case control_code::bell:
      tones_.bell();
      return;
    case control_code::cursor_left:
      step_back(state().cursor, screen().state.text_columns);
      return;
    case control_code::cursor_right:
      cursor_right();
      return;
    case control_code::carriage_return:
    case control_code::line_feed:
      new_line();
      return;
    case control_code::clear:
      clear_screen(screen(), state().cursor);
      return;
    default:
      draw_glyph(screen(), state().cursor.row, state().cursor.column, code);
      cursor_right();
  }
}

void TextOutput::new_line() {
  TextCursor& c = state().cursor;
  c.column = 1;
  if (c.row < last_scroll_row) {
    ++c.row;
    return;
  }
  scroll_text_up(screen());
  c.row = last_scroll_row;
  // The line being edited moves up with its text, unless its start has left the top row.
  if (context_.editing != nullptr && context_.editing->line_start.row >= 2) {
    --context_.editing->line_start.row;
    if (context_.editing->saved_cursor.row > 1) --context_.editing->saved_cursor.row;
  }
}

void TextOutput::print_text(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (b == control_code::carriage_return) {
      new_line();
    } else if (b == control_code::tab) {
      // Blanks up to the next tab stop (columns 9, 17, ...): at least one.
      do put_char(' ');
      while ((state().cursor.column - 1) % 8 != 0);
    } else {
      put_char(b);
    }
  }
}

void TextOutput::print_text(std::string_view text) {
  print_text(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void TextOutput::set_cursor(std::span<const std::optional<int>> values) {
  if (values.size() > 5) raise_error(error_code::syntax_error);
  for (const auto& v : values) {
    if (v && (*v < 0 || *v > 255)) raise_error(error_code::illegal_function_call);
  }
  auto given = [&](std::size_t i) -> std::optional<int> {
    return i < values.size() ? values[i] : std::nullopt;
  };
  const int row = given(0).value_or(state().cursor.row);
  const int column = given(1).value_or(state().cursor.column);
  const int last_row = state().legend_shown ? 24 : 25;
  if (row < 1 || row > last_row) raise_error(error_code::illegal_function_call);
  if (column < 1 || column > screen().state.text_columns) {
    raise_error(error_code::illegal_function_call);
  }
  int start_line = given(3).value_or(state().cursor_start_line);
  int stop_line = given(4).value_or(state().cursor_stop_line);
  // With four values the cursor shape is the single start line.
  if (values.size() == 4) stop_line = start_line;
  if (start_line >= 32 || stop_line >= 32) raise_error(error_code::illegal_function_call);

  if (auto visible = given(2)) state().cursor_visible = std::uint8_t(*visible);
  state().cursor_start_line = std::uint8_t(start_line);
  state().cursor_stop_line = std::uint8_t(stop_line);
  state().cursor = TextCursor{std::uint8_t(row), std::uint8_t(column)};
}

void TextOutput::set_cursor(int row, int column) {
  const std::array<std::optional<int>, 2> values{row, column};
  set_cursor(values);
}

void TextOutput::set_key_legend(int mode) {
  if (mode != 0) raise_error(error_code::illegal_function_call);
  if (!state().legend_shown) return;
  state().legend_shown = 0;
  // The legend row becomes a row of character code 0 in the fill attribute: a blank row.
  for (int column = 1; column <= screen().state.text_columns; ++column) {
    if (screen().state.bits_per_pixel == 0) {
      screen().text[std::size_t(cell_index(text_rows, column))] =
          TextCell{0, screen().state.fill_attribute};
    } else {
      draw_glyph(screen(), text_rows, column, 0);
    }
  }
}

}  // namespace wf
