// SPDX-License-Identifier: MIT
#pragma once
// The display state and the screen memory, one of each for the whole run, and the operations
// that change the display mode, blank the screen and draw lines.
#include <array>
#include <cstdint>
#include <span>

#include "machine/frame.hpp"

namespace wf {

// The text cursor, row 1 to 25 and column 1 to the text columns. It belongs to the console;
// the screen operations only move it home.
struct TextCursor {
  std::uint8_t row = 1;
  std::uint8_t column = 1;
};

inline constexpr int text_rows = 25;
inline constexpr int max_text_columns = 80;

// Video modes of the adapter, as the video mode number in force.
namespace video_mode {
inline constexpr std::uint8_t text_40 = 0;  // 40 × 25 text (no colour burst)
inline constexpr std::uint8_t text_40_colour = 1;
inline constexpr std::uint8_t text_80 = 2;  // 80 × 25 text (no colour burst)
inline constexpr std::uint8_t text_80_colour = 3;
inline constexpr std::uint8_t four_colour = 4;  // 320 × 200, 2 bits per pixel
inline constexpr std::uint8_t four_colour_mono = 5;
inline constexpr std::uint8_t two_colour = 6;  // 640 × 200, 1 bit per pixel
inline constexpr std::uint8_t monochrome = 7;  // the monochrome adapter's 80 × 25 text
}  // namespace video_mode

struct ScreenState {
  std::uint8_t adapter_mode = video_mode::text_80_colour;  // the video mode in force
  std::uint8_t bits_per_pixel = 0;  // 0 in text modes: pixel operations are refused
  std::uint8_t text_columns = 80;   // 40 or 80
  std::uint8_t text_attribute = 0x07;
  std::uint8_t fill_attribute = 0x07;
  std::uint8_t colour_pattern = 0xFF;
  std::int16_t last_x = 0;  // the last point referenced, as passed (not clamped)
  std::int16_t last_y = 100;
};

// One character cell of a text mode: the character code and its attribute.
struct TextCell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

using TextCells = std::array<TextCell, text_rows * max_text_columns>;

// Index of the text cell at row r, column k (both from 1) in TextCells.
constexpr int cell_index(int row, int column) noexcept {
  return (row - 1) * max_text_columns + (column - 1);
}

struct Screen {
  ScreenState state;
  Frame memory{};           // the graphics modes' screen memory in the adapter's layout
  TextCells text{};         // the text modes' character cells (columns beyond the width unused)
  bool monochrome = false;  // a monochrome text adapter: it has no graphics and only mode 7
};

// Puts the adapter into the start-up text mode and blanks it, as the run-time does before the
// program runs: the video mode in force is read (the machine starts in 80-column colour text,
// or mode 7 on a monochrome adapter) and mapped to a text mode (0, 1, 2, 3 and 7 stay, 4 and 5
// become 0, 6 becomes 2); text columns become 40 for modes 0 and 1, else 80; then the screen is
// cleared (cursor home, last point (0, 100)). Returns the start-up video mode, which is the one
// to restore at a normal end.
std::uint8_t start_up_screen(Screen& screen, TextCursor& cursor);

// The same, from a given video mode in force (for tests and for a platform that knows it).
std::uint8_t start_up_screen(Screen& screen, TextCursor& cursor, std::uint8_t mode_in_force);

// Sets the adapter to a video mode, which blanks all of its memory (text cells blank in
// attribute 07h, every graphics byte 0), then carries out the clear's later steps (bits per
// pixel, last point, bottom row, cursor home). A monochrome adapter only has mode 7 and takes
// it whatever is asked. Used at start-up and to restore the start-up mode at the end.
void set_video_mode(Screen& screen, TextCursor& cursor, std::uint8_t mode);

// Selects display mode 0 (text), 1 (320 × 200 four colours) or 2 (640 × 200 two colours).
// Selecting the adapter mode already in force clears nothing. Any other mode number raises
// error 5 and changes nothing. On a monochrome adapter (mode 7) modes 1 to 255 only blank it.
void select_screen_mode(Screen& screen, TextCursor& cursor, int mode);

// Blanks the whole screen in the fill attribute, recomputes bits per pixel, resets the last
// point (y 100; x half the width in graphics modes, unchanged in text modes) and homes the
// cursor. The colour pattern is kept.
void clear_screen(Screen& screen, TextCursor& cursor);

// Makes (x, y) the last point. Raises error 5 in a text mode (the point is stored first).
void line_from(Screen& screen, std::int16_t x, std::int16_t y);

// Draws from the last point to (x, y) in the colour (−1: the default, 3; otherwise the low
// eight bits, 4 to 255 refused with error 5 before any change), each end clamped to the
// screen, and makes (x, y), unclamped, the last point. Raises error 5 in a text mode.
void line_to(Screen& screen, std::int16_t x, std::int16_t y, std::int16_t colour = -1);

// One line of a path: from (x, y) to (x, y), in that order.
using LineEnds = std::array<std::int16_t, 4>;

// Draws the lines in order, each as line_from with its first end and line_to with its second
// and the colour: the same pixels and the same state after. Where line_to could refuse any of
// them (a text mode, a colour from 4 to 255) or it is not in the two-colour mode, it draws
// nothing, changes nothing and returns false, for the caller to draw them one by one.
bool draw_lines(Screen& screen, std::span<const LineEnds> lines, std::int16_t colour = -1);

// The pixel value at (x, y) in the current graphics mode: 0 or 1 in the two-colour mode,
// 0 to 3 in the four-colour mode (x below 320). 0 in a text mode.
int pixel_value(const Screen& screen, int x, int y) noexcept;

}  // namespace wf
