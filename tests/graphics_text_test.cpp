// SPDX-License-Identifier: MIT
// The font and text cells: every glyph against its golden image, drawing into a cell in each
// mode, the cursor block, scrolling rows 1 to 24, and reading the screen back as text.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "graphics/font.hpp"
#include "graphics/text_cells.hpp"
#include "screen_rig.hpp"

namespace wf {
namespace {

using testing::cell_pixels;
using testing::ScreenRig;

// All 256 glyphs, 32 to a row, with a blank cell between neighbours: any pixel of any glyph that
// changes shows against the golden image.
TEST(Font, EveryGlyphIsTheGoldenImage) {
  ScreenRig rig;
  for (int code = 0; code < 256; ++code) {
    draw_glyph(rig.screen, 1 + 2 * (code / 32), 1 + 2 * (code % 32), std::uint8_t(code));
  }
  testing::expect_golden(rig.screen.memory, "font");
}

TEST(Font, LettersAndDigitsFillTheCellAndLeaveASpacingColumn) {
  // Capitals and digits reach the top and the seventh row; none uses the eighth column, so
  // neighbouring characters never touch.
  for (int code = ' '; code <= '~'; ++code) {
    const Glyph& rows = glyph(std::uint8_t(code));
    for (const std::uint8_t row : rows) EXPECT_EQ(row & 1, 0) << char(code);
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
      EXPECT_NE(rows[0], 0) << char(code);
      EXPECT_NE(rows[6], 0) << char(code);
    }
  }
}

TEST(TextCells, EveryCodeDrawnInTheTwoColourModeReadsBackAsItsCharacterOrNotText) {
  ScreenRig rig;
  rig.screen.memory.fill(0xFF);
  for (int code = 0; code < 256; ++code) {
    const int row = 1 + code / 80, column = 1 + code % 80;
    draw_glyph(rig.screen, row, column, std::uint8_t(code));
    EXPECT_EQ(cell_pixels(rig.screen.memory, row, column), glyph(std::uint8_t(code))) << code;
    const std::optional<char> read = read_cell(rig.screen, row, column);
    if (code == 0 || code == ' ') {
      EXPECT_EQ(read, ' ') << code;
    } else if (code > ' ' && code <= '~') {
      EXPECT_EQ(read, char(code)) << code;
    } else {
      EXPECT_EQ(read, std::nullopt) << code;
    }
  }
  // The cells around the drawn ones keep the picture.
  EXPECT_EQ(cell_pixels(rig.screen.memory, 4, 17), (Glyph{255, 255, 255, 255, 255, 255, 255, 255}));
}

TEST(TextCells, FourColourModeDrawsInTheAttributesColour) {
  for (const std::uint8_t attribute : {0x01, 0x02, 0x07, 0x04}) {
    ScreenRig rig(1);
    rig.screen.memory.fill(0xFF);
    rig.screen.state.text_attribute = attribute;
    draw_glyph(rig.screen, 25, 40, 'W');
    const Glyph& rows = glyph('W');
    for (int line = 0; line < 8; ++line) {
      for (int pixel = 0; pixel < 8; ++pixel) {
        const bool on = (rows[std::size_t(line)] >> (7 - pixel)) & 1;
        ASSERT_EQ(pixel_value(rig.screen, 312 + pixel, 192 + line), on ? attribute & 3 : 0);
      }
    }
    EXPECT_EQ(pixel_value(rig.screen, 311, 195), 3);
    EXPECT_EQ(read_cell(rig.screen, 25, 40),
              (attribute & 3) ? std::optional<char>('W') : std::optional<char>(' '));
  }
}

TEST(TextCells, FourColourCellOfMixedColoursIsNotText) {
  ScreenRig rig(1);
  rig.screen.state.text_attribute = 1;
  draw_glyph(rig.screen, 3, 3, 'H');
  EXPECT_EQ(read_cell(rig.screen, 3, 3), 'H');
  rig.screen.memory[row_offset(16) + 4] = 0x80;  // one pixel of the cell in colour 2
  EXPECT_EQ(read_cell(rig.screen, 3, 3), std::nullopt);
}

TEST(TextCells, TextModeStoresCodeAndAttribute) {
  ScreenRig rig(0);
  rig.screen.state.text_attribute = 0x1E;
  draw_glyph(rig.screen, 2, 80, 0xC4);
  draw_glyph(rig.screen, 3, 1, 'k');
  draw_glyph(rig.screen, 26, 1, 'k');  // outside the screen: ignored
  draw_glyph(rig.screen, 1, 81, 'k');
  EXPECT_EQ(rig.screen.text[cell_index(2, 80)], (TextCell{0xC4, 0x1E}));
  EXPECT_EQ(read_cell(rig.screen, 2, 80), std::nullopt);
  EXPECT_EQ(read_cell(rig.screen, 3, 1), 'k');
  EXPECT_EQ(screen_text(rig.screen)[0], "");
  EXPECT_EQ(rig.screen.memory, Frame{});
}

TEST(TextCells, CursorBlockInvertsItsRowsAndTwiceRestores) {
  for (const int mode : {1, 2}) {
    for (const CursorBlock block : {CursorBlock::full, CursorBlock::lower_half}) {
      ScreenRig rig(mode);
      draw_glyph(rig.screen, 10, 20, 'A');
      const Frame before = rig.screen.memory;
      const CursorMark mark = xor_cursor_block(rig.screen, 10, 20, block);
      // The mark holds exactly the bits of screen memory that changed.
      for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < 8 * int(row_bytes); ++x) {
          const std::size_t at = row_offset(y) + std::size_t(x / 8);
          const int bit = 0x80 >> (x % 8);
          const bool changed = ((rig.screen.memory[at] ^ before[at]) & bit) != 0;
          const bool marked =
              x >= mark.x && x < mark.x + mark.w && y >= mark.y && y < mark.y + mark.h;
          ASSERT_EQ(changed, marked) << x << ',' << y;
        }
      }
      const int first = block == CursorBlock::full ? 0 : 4;
      const int x0 = 8 * 19;
      for (int y = 72; y < 80; ++y) {
        for (int x = x0 - 1; x <= x0 + 8; ++x) {
          Screen original = rig.screen;
          original.memory = before;
          const bool inverted = x >= x0 && x < x0 + 8 && y - 72 >= first;
          const int old = pixel_value(original, x, y);
          ASSERT_EQ(pixel_value(rig.screen, x, y), inverted ? (mode == 2 ? 1 : 3) - old : old);
        }
      }
      xor_cursor_block(rig.screen, 10, 20, block);
      EXPECT_EQ(rig.screen.memory, before);
    }
  }
  ScreenRig text_mode(0);  // the hardware cursor: nothing inverted, nothing marked
  EXPECT_EQ(xor_cursor_block(text_mode.screen, 10, 20, CursorBlock::full), CursorMark{});
  ScreenRig graphics;
  EXPECT_EQ(xor_cursor_block(graphics.screen, 26, 1, CursorBlock::full), CursorMark{});
  EXPECT_EQ(graphics.screen.memory, Frame{});
}

TEST(TextCells, ScrollMovesRowsOneToTwentyFourWithThePicture) {
  ScreenRig rig;
  for (int y = 0; y < screen_height; ++y) {
    std::fill_n(rig.screen.memory.begin() + std::ptrdiff_t(row_offset(y)), row_bytes,
                std::uint8_t(y));
  }
  scroll_text_up(rig.screen);
  for (int y = 0; y < screen_height; ++y) {
    const std::uint8_t expected = y < 184 ? std::uint8_t(y + 8) : y < 192 ? 0 : std::uint8_t(y);
    EXPECT_EQ(rig.screen.memory[row_offset(y)], expected) << y;
    EXPECT_EQ(rig.screen.memory[row_offset(y) + 79], expected) << y;
  }
}

TEST(TextCells, ScrollInATextModeBlanksRowTwentyFourInTheFillAttribute) {
  ScreenRig rig(0);
  for (int row = 1; row <= 25; ++row) draw_glyph(rig.screen, row, 1, std::uint8_t('@' + row));
  rig.screen.state.fill_attribute = 0x17;
  scroll_text_up(rig.screen);
  EXPECT_EQ(rig.screen.text[cell_index(1, 1)].code, 'B');
  EXPECT_EQ(rig.screen.text[cell_index(23, 1)].code, 'X');
  EXPECT_EQ(rig.screen.text[cell_index(24, 1)], (TextCell{' ', 0x17}));
  EXPECT_EQ(rig.screen.text[cell_index(25, 1)].code, 'Y');
}

TEST(TextCells, ScreenTextShowsCharactersBlanksAndOtherCells) {
  ScreenRig rig;
  const std::string prompt = "INPUT  ANY 3 ANGLES (X,Y,Z)? ";
  for (std::size_t k = 0; k < prompt.size(); ++k) {
    draw_glyph(rig.screen, 1, int(k) + 1, std::uint8_t(prompt[k]));
  }
  draw_glyph(rig.screen, 2, 5, 0xB0);
  line_from(rig.screen, 0, 199);
  line_to(rig.screen, 20, 199);
  const auto text = screen_text(rig.screen);
  EXPECT_EQ(text[0], "INPUT  ANY 3 ANGLES (X,Y,Z)?");
  EXPECT_EQ(text[1], "    #");
  EXPECT_EQ(text[2], "");
  EXPECT_EQ(text[24], "###");
  EXPECT_EQ(screen_text(rig.screen.memory), text);
}

// Reading back names only the 25 rows of 80 cells: just beside them is no cell at all, not a
// blank one, on the screen and in a frame of it alike. The frame lies between blank bytes, so
// that a read beside it would find a blank cell rather than whatever lies there.
TEST(TextCells, ReadBackBeyondTheTextCellsIsNoCell) {
  ScreenRig rig;
  struct {
    std::array<std::uint8_t, 512> before{};
    Frame frame{};
    std::array<std::uint8_t, 512> after{};
  } framed;
  struct Case {
    int row, column;
    bool cell;
  };
  for (const Case c :
       {Case{1, 1, true}, Case{25, 80, true}, Case{0, 1, false}, Case{26, 1, false},
        Case{1, 0, false}, Case{1, 81, false}, Case{25, 81, false}, Case{26, 80, false}}) {
    const auto from_frame = read_cell(framed.frame, c.row, c.column);
    EXPECT_EQ(from_frame.has_value(), c.cell) << c.row << "," << c.column;
    if (c.cell) {
      EXPECT_EQ(*from_frame, ' ') << c.row << "," << c.column;
    }
    EXPECT_EQ(read_cell(rig.screen, c.row, c.column).has_value(), c.cell)
        << c.row << "," << c.column;
  }
}

}  // namespace
}  // namespace wf
