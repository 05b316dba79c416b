#pragma once
// The display state and the screen memory, one of each for the whole run.
#include <cstdint>

#include "platform/frame.hpp"

namespace wf {

// The text cursor, row 1 to 25 and column 1 to the text columns. It belongs to the console;
// the screen operations only move it home.
struct TextCursor {
  std::uint8_t row = 1;
  std::uint8_t column = 1;
};

struct ScreenState {
  std::uint8_t adapter_mode = 2;     // the video mode in force: 2/0 text, 4 four-colour, 6 two-colour, 7 monochrome text
  std::uint8_t bits_per_pixel = 0;   // 0 in text modes: pixel operations are refused
  std::uint8_t text_columns = 80;    // 40 or 80
  std::uint8_t text_attribute = 0x07;
  std::uint8_t fill_attribute = 0x07;
  std::uint8_t colour_pattern = 0xFF;
  std::int16_t last_x = 0;           // the last point referenced, as passed (not clamped)
  std::int16_t last_y = 100;
};

struct Screen {
  ScreenState state;
  Frame memory{};  // the two-colour mode's screen memory in the adapter's layout
};

}  // namespace wf
