// SPDX-License-Identifier: MIT
#include "graphics/text_cells.hpp"

#include <algorithm>
#include <cstring>

#include "graphics/font.hpp"

namespace wf {
namespace {

// Rows and columns count from 1, and the column limit is the current mode's width: in a 40-column
// mode column 41 is refused, although the text array has room for it. The offset arithmetic below
// has no check of its own and relies on this one.
bool inside(const Screen& screen, int row, int column) noexcept {
  return row >= 1 && row <= text_rows && column >= 1 && column <= screen.state.text_columns;
}

// Offset of the first byte of pixel row `line` (0 to 7) of a cell in a graphics mode.
std::size_t cell_byte(const Screen& screen, int row, int column, int line) noexcept {
  // A cell is 8 pixels wide, so its bytes per pixel row equal the bits per pixel.
  const std::size_t bytes_per_cell = screen.state.bits_per_pixel;  // 1 or 2
  return row_offset(8 * (row - 1) + line) + std::size_t(column - 1) * bytes_per_cell;
}

// A glyph row spread to two bits per pixel: each lit pixel becomes 11b.
constexpr std::uint16_t spread(std::uint8_t bits) noexcept {
  std::uint16_t wide = 0;
  // Multiplying the bit by 3 sets both bits of its pixel: A0h becomes CC00h.
  for (int bit = 7; bit >= 0; --bit) wide = std::uint16_t(wide << 2 | ((bits >> bit) & 1) * 3);
  return wide;
}

// The inverse for a four-colour cell row: the lit pixels if all of them have one colour,
// which is reported in `colour` (left unchanged while none is lit); false for mixed colours.
bool narrow(std::uint16_t wide, std::uint8_t& bits, unsigned& colour) noexcept {
  bits = 0;
  for (int pixel = 0; pixel < 8; ++pixel) {
    const unsigned value = (wide >> (14 - 2 * pixel)) & 3;
    bits = std::uint8_t(bits << 1 | (value != 0 ? 1 : 0));
    if (value == 0) continue;
    // The caller passes the same `colour` for all eight rows of a cell, starting at 0, so two rows
    // in different colours are refused just like two colours within one row.
    if (colour != 0 && colour != value) return false;
    colour = value;
  }
  return true;
}

std::optional<char> glyph_text(const Glyph& rows) {
  const char character = printable_for_glyph(rows);
  if (character == 0) return std::nullopt;
  return character;
}

template <typename ReadCell>
std::array<std::string, text_rows> rows_of_text(int columns, ReadCell read) {
  std::array<std::string, text_rows> rows;
  for (int row = 1; row <= text_rows; ++row) {
    std::string& text = rows[std::size_t(row - 1)];
    for (int column = 1; column <= columns; ++column) text += read(row, column).value_or('#');
    // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole string is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
  }
  return rows;
}

}  // namespace

void draw_glyph(Screen& screen, int row, int column, std::uint8_t code) {
  if (!inside(screen, row, column)) return;
  const Glyph& rows = glyph(code);
  switch (screen.state.bits_per_pixel) {
    case 0:
      screen.text[std::size_t(cell_index(row, column))] =
          TextCell{code, screen.state.text_attribute};
      return;
    case 1:
      for (int line = 0; line < 8; ++line) {
        screen.memory[cell_byte(screen, row, column, line)] = rows[std::size_t(line)];
      }
      return;
    default: {
      // The factor repeats the two colour bits in all eight pixels: attribute 07h gives FFFFh, 02h
      // gives AAAAh. The glyph mask then keeps them only where a pixel is lit; colour 0 leaves the
      // cell empty.
      const std::uint16_t colour = std::uint16_t((screen.state.text_attribute & 3) * 0x5555);
      for (int line = 0; line < 8; ++line) {
        const std::uint16_t wide = spread(rows[std::size_t(line)]) & colour;
        const std::size_t at = cell_byte(screen, row, column, line);
        // The high byte goes first because it holds the four leftmost pixels.
        screen.memory[at] = std::uint8_t(wide >> 8);
        screen.memory[at + 1] = std::uint8_t(wide);
      }
    }
  }
}

CursorMark xor_cursor_block(Screen& screen, int row, int column, CursorBlock block) {
  const int bytes = screen.state.bits_per_pixel;
  if (bytes == 0 || !inside(screen, row, column)) return {};
  const int first_line = block == CursorBlock::full ? 0 : 4;
  for (int line = first_line; line < 8; ++line) {
    const std::size_t at = cell_byte(screen, row, column, line);
    for (int byte = 0; byte < bytes; ++byte) screen.memory[at + std::size_t(byte)] ^= 0xFF;
  }
  // x and w count bits of a memory row, not four-colour pixels. The lower half at row 2, column 3
  // with 2 bits per pixel gives {32, 12, 16, 4}.
  return {(column - 1) * 8 * bytes, (row - 1) * 8 + first_line, 8 * bytes, 8 - first_line};
}

void scroll_text_up(Screen& screen) {
  const int last_row = text_rows - 1;  // row 25 is never touched
  if (screen.state.bits_per_pixel == 0) {
    const std::size_t columns = screen.state.text_columns;
    // Going downwards, each row is read before it is overwritten.
    for (int row = 1; row < last_row; ++row) {
      std::copy_n(screen.text.begin() + cell_index(row + 1, 1), columns,
                  screen.text.begin() + cell_index(row, 1));
    }
    std::fill_n(screen.text.begin() + cell_index(last_row, 1), columns,
                TextCell{' ', screen.state.fill_attribute});
    return;
  }
  // Rows are moved singly because even and odd ones lie in separate banks. A distance of 8 keeps
  // the parity, so source and target share a bank 320 bytes apart and never overlap, as memcpy
  // requires.
  for (int y = 8; y < 8 * last_row; ++y) {
    std::memcpy(&screen.memory[row_offset(y - 8)], &screen.memory[row_offset(y)], row_bytes);
  }
  for (int y = 8 * (last_row - 1); y < 8 * last_row; ++y) {
    // Here the attribute byte is written as raw pixel bits, repeated across the row.
    std::memset(&screen.memory[row_offset(y)], screen.state.fill_attribute, row_bytes);
  }
}

std::optional<char> read_cell(const Frame& frame, int row, int column) {
  // A bare frame carries no mode, so the limit is the fixed 80 columns, one byte per cell.
  if (row < 1 || row > text_rows || column < 1 || column > max_text_columns) return std::nullopt;
  Glyph rows{};
  for (int line = 0; line < 8; ++line) {
    rows[std::size_t(line)] = frame[row_offset(8 * (row - 1) + line) + std::size_t(column - 1)];
  }
  return glyph_text(rows);
}

std::optional<char> read_cell(const Screen& screen, int row, int column) {
  if (!inside(screen, row, column)) return std::nullopt;
  switch (screen.state.bits_per_pixel) {
    case 0: {
      const std::uint8_t code = screen.text[std::size_t(cell_index(row, column))].code;
      // Blanks must be reported as ' ' and not as nothing, or screen_text would show them as '#'.
      if (code == 0 || code == ' ') return ' ';
      if (code > ' ' && code <= '~') return char(code);
      return std::nullopt;
    }
    case 1:
      return read_cell(screen.memory, row, column);
    default: {
      Glyph rows{};
      unsigned colour = 0;
      for (int line = 0; line < 8; ++line) {
        const std::size_t at = cell_byte(screen, row, column, line);
        // Joins the bytes in the order draw_glyph stores them, leftmost pixels on top.
        const auto wide = std::uint16_t(screen.memory[at] << 8 | screen.memory[at + 1]);
        if (!narrow(wide, rows[std::size_t(line)], colour)) return std::nullopt;
      }
      // The colour itself is dropped: a glyph reads the same in colours 1 to 3, and a cell with no
      // lit pixel is matched as an empty glyph.
      return glyph_text(rows);
    }
  }
}

std::array<std::string, text_rows> screen_text(const Screen& screen) {
  return rows_of_text(screen.state.text_columns,
                      [&](int row, int column) { return read_cell(screen, row, column); });
}

std::array<std::string, text_rows> screen_text(const Frame& frame) {
  return rows_of_text(max_text_columns,
                      [&](int row, int column) { return read_cell(frame, row, column); });
}

}  // namespace wf
