// SPDX-License-Identifier: MIT
#include "graphics/screen.hpp"

#include <algorithm>
#include <cstring>

#include "errors/run_time_error.hpp"

namespace wf {
namespace {

constexpr std::uint8_t bits_per_pixel_of(std::uint8_t mode) noexcept {
  if (mode == video_mode::two_colour) return 1;
  if (mode == video_mode::four_colour || mode == video_mode::four_colour_mono) return 2;
  return 0;
}

constexpr bool is_graphics_mode(std::uint8_t mode) noexcept { return bits_per_pixel_of(mode) != 0; }

constexpr std::uint8_t columns_of(std::uint8_t mode) noexcept {
  return mode <= video_mode::text_40_colour || mode == video_mode::four_colour ||
                 mode == video_mode::four_colour_mono
             ? 40
             : 80;
}

// Switches the adapter itself: all of its memory is blanked (text cells blank in attribute
// 07h, graphics bytes 0). A monochrome adapter has only its own text mode and takes that.
void switch_adapter(Screen& screen, std::uint8_t mode) {
  screen.state.adapter_mode = screen.monochrome ? video_mode::monochrome : mode;
  screen.memory.fill(0);
  screen.text.fill(TextCell{' ', 0x07});
}

void blank_text_row(Screen& screen, int row) {
  const int columns = screen.state.text_columns;
  if (is_graphics_mode(screen.state.adapter_mode)) {
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      auto* begin = screen.memory.data() + row_offset(y);
      std::fill(begin, begin + row_bytes, screen.state.fill_attribute);
    }
  } else {
    auto* begin = screen.text.data() + cell_index(row, 1);
    std::fill(begin, begin + columns, TextCell{' ', screen.state.fill_attribute});
  }
}

// The steps of a clear that follow the blanking: bits per pixel from the adapter mode, the
// last point, the bottom row (the function-key line is always off here) and the cursor.
void finish_clear(Screen& screen, TextCursor& cursor) {
  ScreenState& state = screen.state;
  state.bits_per_pixel = bits_per_pixel_of(state.adapter_mode);
  state.last_y = 100;
  if (state.bits_per_pixel == 1) state.last_x = screen_width / 2;
  if (state.bits_per_pixel == 2) state.last_x = screen_width / 4;
  blank_text_row(screen, text_rows);
  cursor = TextCursor{1, 1};
}

}  // namespace

void clear_screen(Screen& screen, TextCursor& cursor) {
  if (is_graphics_mode(screen.state.adapter_mode)) {
    // Every text row of a graphics mode is the 200 pixel rows: both banks' rows, each bank
    // blanked at once (the bytes after its last row are kept).
    for (const std::size_t bank : {std::size_t{0}, bank_bytes})
      std::memset(screen.memory.data() + bank, screen.state.fill_attribute,
                  row_bytes * screen_height / 2);
  } else {
    for (int row = 1; row <= text_rows; ++row) blank_text_row(screen, row);
  }
  finish_clear(screen, cursor);
}

void set_video_mode(Screen& screen, TextCursor& cursor, std::uint8_t mode) {
  switch_adapter(screen, mode);
  screen.state.text_columns = columns_of(screen.state.adapter_mode);
  finish_clear(screen, cursor);
}

std::uint8_t start_up_screen(Screen& screen, TextCursor& cursor, std::uint8_t mode_in_force) {
  std::uint8_t mode = mode_in_force;
  if (mode == video_mode::four_colour || mode == video_mode::four_colour_mono) {
    mode = video_mode::text_40;
  } else if (mode == video_mode::two_colour) {
    mode = video_mode::text_80;
  }
  screen.state = ScreenState{};
  set_video_mode(screen, cursor, mode);
  clear_screen(screen, cursor);
  return screen.state.adapter_mode;
}

std::uint8_t start_up_screen(Screen& screen, TextCursor& cursor) {
  return start_up_screen(screen, cursor,
                         screen.monochrome ? video_mode::monochrome : video_mode::text_80_colour);
}

void select_screen_mode(Screen& screen, TextCursor& cursor, int mode) {
  ScreenState& state = screen.state;
  if (mode < 0 || mode > 255) raise_error(error_code::illegal_function_call);
  if (mode != 0 && state.adapter_mode == video_mode::monochrome) {
    // A text-only adapter cannot show graphics: it is set to its mode again, which blanks it.
    switch_adapter(screen, video_mode::monochrome);
    finish_clear(screen, cursor);
    return;
  }
  std::uint8_t adapter_mode = 0;
  std::uint8_t columns = state.text_columns;
  switch (mode) {
    case 0:
      adapter_mode = columns == 40 ? video_mode::text_40 : video_mode::text_80;
      break;
    case 1:
      adapter_mode = video_mode::four_colour;
      columns = 40;
      break;
    case 2:
      adapter_mode = video_mode::two_colour;
      columns = 80;
      break;
    default:
      raise_error(error_code::illegal_function_call);
  }
  state.text_columns = columns;
  if (adapter_mode == state.adapter_mode) return;  // the same mode again clears nothing
  state.text_attribute = 0x07;
  state.fill_attribute = mode == 0 ? 0x07 : 0x00;
  switch_adapter(screen, adapter_mode);
  finish_clear(screen, cursor);
}

int pixel_value(const Screen& screen, int x, int y) noexcept {
  const std::uint8_t byte_bits = screen.state.bits_per_pixel;
  if (y < 0 || y >= screen_height || x < 0) return 0;
  if (byte_bits == 1 && x < screen_width) return pixel_at(screen.memory, x, y) ? 1 : 0;
  if (byte_bits == 2 && x < screen_width / 2) {
    const std::uint8_t byte = screen.memory[row_offset(y) + std::size_t(x >> 2)];
    return (byte >> (6 - 2 * (x & 3))) & 3;
  }
  return 0;
}

}  // namespace wf
