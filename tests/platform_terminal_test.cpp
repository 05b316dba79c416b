// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "graphics/font.hpp"
#include "platform/keys/keys.hpp"
#include "platform/keys/type_ahead.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/picture_update.hpp"
#include "platform/terminal/terminal_layout.hpp"
#include "platform/terminal/terminal_picture.hpp"
#include "platform/terminal/terminal_signals.hpp"

namespace wf {
namespace {

std::vector<KeyPair> decode(const std::string& bytes, bool then_timeout = true) {
  KeyDecoder d;
  for (char c : bytes) d.feed(std::uint8_t(c));
  if (then_timeout) d.timeout();
  std::vector<KeyPair> keys;
  while (d.has_key()) keys.push_back(d.take_key());
  return keys;
}

KeyPair named(const char* n) { return *key_for_name(n); }
KeyPair ch(char c) { return *key_for_char(c); }
KeyPair alt(std::uint8_t scan) { return {0, scan}; }

TEST(TerminalKeys, SequencesOfCommonTerminalsGiveTheirPcKeys) {
  struct Case {
    const char* bytes;
    std::vector<KeyPair> keys;
  };
  const Case cases[] = {
      {"1,2\r", {ch('1'), ch(','), ch('2'), named("Enter")}},
      {"\n", {named("Enter")}},
      // A line end pasted as CR LF is one Enter; lone ones and other pairs are one each.
      {"1\r\n2\r\n", {ch('1'), named("Enter"), ch('2'), named("Enter")}},
      {"\r\r\n\n\r", {named("Enter"), named("Enter"), named("Enter"), named("Enter")}},
      {"\r\x1b[D\n", {named("Enter"), named("Left"), named("Enter")}},
      {"\x7f\x08\t", {named("Bksp"), named("Bksp"), named("Tab")}},
      {"\x03\x05\x12\x1a", {named("Ctrl+C"), named("Ctrl+E"), named("Ctrl+R"), named("Ctrl+Z")}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {named("Up"), named("Down"), named("Right"), named("Left")}},
      {"\x1bOA\x1bOD", {named("Up"), named("Left")}},  // application cursor mode
      {"\x1b[1;5C\x1b[1;5D", {named("Ctrl+Right"), named("Ctrl+Left")}},
      {"\x1b[1;5H\x1b[1;5F", {named("Ctrl+Home"), named("Ctrl+End")}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {named("Home"), named("End"), named("Home"), named("End")}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {named("Home"), named("End"), named("Home"), named("End")}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {named("Ins"), named("Del"), named("PgUp"), named("PgDn")}},
      {"\x1b[6;5~\x1b[6^\x1b[8^", {named("Ctrl+PgDn"), named("Ctrl+PgDn"), named("Ctrl+End")}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~", {named("F1"), named("F4"), named("F5"), named("F10")}},
      {"\x1b[[A\x1b[[E", {named("F1"), named("F5")}},               // the Linux console
      {"\x1bOc\x1bOd", {named("Ctrl+Right"), named("Ctrl+Left")}},  // rxvt
      {"\x1b[1;2C", {named("Right")}},                              // Shift changes nothing
      // A lone Escape is the Escape key, also before a key that is no character.
      {"\x1b", {named("Esc")}},
      {"\x1b\x1b[D", {named("Esc"), named("Left")}},
      {"\x1b\r", {named("Esc"), named("Enter")}},
      // Escape and a character at once is Alt with its key: code 0 and the key's scan code,
      // the same with Shift, 78h on for the digit row.
      {"\x1bx\x1bX\x1b"
       "a",
       {alt(0x2D), alt(0x2D), alt(0x1E)}},
      {"\x1b"
       "1\x1b!\x1b=\x1b,\x1b\x7f",
       {alt(0x78), alt(0x78), alt(0x83), alt(0x33), alt(0x0E)}},
      {"1\x1bx2", {ch('1'), alt(0x2D), ch('2')}},
      // What the PC keyboard has no key for types nothing.
      {"\x1b[1;5A\x1b[5;5~\x1b[Z\x1b[?1;2c\x1b[24~", {}},
      // Parameters far beyond any key's name no key; leading zeros are still a key's number.
      {"\x1b[99999999999999~\x1b[1;99999999999999C\x1b[0000000000000003~", {named("Del")}},
      {"a\xc3\xa9"
       "b\xe2\x82\xac"
       "c\xf0\x9f\x98\x80"
       "d",
       {ch('a'), ch('b'), ch('c'), ch('d')}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, AnEscapeWaitsForTheTimeoutOrTheRestOfItsSequence) {
  KeyDecoder d;
  d.feed(0x1B);
  EXPECT_TRUE(d.pending());
  EXPECT_FALSE(d.has_key());
  d.feed('[');
  d.feed('3');
  EXPECT_TRUE(d.pending());
  d.feed('~');
  EXPECT_FALSE(d.pending());
  ASSERT_TRUE(d.has_key());
  EXPECT_EQ(d.take_key(), named("Del"));
  // A sequence cut off by the timeout is dropped, not typed as its bytes.
  EXPECT_TRUE(decode("\x1b[1;", true).empty());
}

TEST(TerminalKeys, AnEndlessSequenceIsKeptWithinItsBoundAndThenDropped) {
  for (const std::string start : {"\x1b[", "\x1b[?", "\x1b[1;5"}) {
    KeyDecoder d;
    for (char c : start) d.feed(std::uint8_t(c));
    for (std::size_t i = 0; i < 100000; ++i) {
      d.feed(std::uint8_t("0123456789;"[i % 11]));
      ASSERT_LE(d.parameter_bytes(), KeyDecoder::most_parameter_bytes) << i;
    }
    // Its final byte ends it without a key; what follows is typed as ever.
    for (char c : std::string("~7\r")) d.feed(std::uint8_t(c));
    std::vector<KeyPair> keys;
    while (d.has_key()) keys.push_back(d.take_key());
    EXPECT_EQ(keys, (std::vector<KeyPair>{ch('7'), named("Enter")})) << start;
  }
  // Cut off by the pause, or by the next sequence, which is a key of its own.
  const std::string digits(1000, '5');
  EXPECT_EQ(decode("\x1b[" + digits), std::vector<KeyPair>{});
  EXPECT_EQ(decode("\x1b[" + digits + "\x1b[3~"), std::vector<KeyPair>{named("Del")});
  EXPECT_EQ(decode("\x1b[1\x1b[3~"), std::vector<KeyPair>{named("Del")});
}

void light(Frame& f, int x, int y) {
  f[row_offset(y) + std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
}

Frame with_pixels(std::initializer_list<std::pair<int, int>> pixels) {
  Frame f{};
  for (auto [x, y] : pixels) light(f, x, y);
  return f;
}

// Text drawn into the cells from row, column (counted from 1), as the console draws it.
void put_text(Frame& f, int row, int column, const std::string& text) {
  for (char c : text) {
    const Glyph& g = glyph(std::uint8_t(c));
    for (int line = 0; line < 8; ++line)
      f[row_offset(8 * (row - 1) + line) + std::size_t(column - 1)] = g[std::size_t(line)];
    ++column;
  }
}

// Row r of a picture as text: characters as they are, braille as '*', blanks as ' '.
std::string row_text(const TerminalPicture& p, int r) {
  std::string s;
  for (int c = 0; c < p.columns; ++c) {
    const char32_t cell = p.at(c, r);
    s += cell < 0x80 ? char(cell) : '*';
  }
  return s.erase(s.find_last_not_of(' ') + 1);
}

TEST(TerminalPicture, FullSizeCellsHoldTwoByFourPixelsInBrailleDotOrder) {
  struct Case {
    int x, y;
    int column, row;
    std::uint8_t dots;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0x01}, {0, 1, 0, 0, 0x02},        {0, 2, 0, 0, 0x04},
      {0, 3, 0, 0, 0x40}, {1, 0, 0, 0, 0x08},        {1, 3, 0, 0, 0x80},
      {2, 0, 1, 0, 0x01}, {639, 199, 319, 49, 0x80}, {5, 6, 2, 1, 0x20},
  };
  for (const auto& c : cases) {
    auto p = terminal_picture(with_pixels({{c.x, c.y}}), 320, 50);
    for (int r = 0; r < 50; ++r)
      for (int col = 0; col < 320; ++col)
        ASSERT_EQ(p.at(col, r), col == c.column && r == c.row ? braille_cell(c.dots) : U' ')
            << c.x << "," << c.y << " cell " << col << "," << r;
  }
  EXPECT_EQ(cell_utf8(braille_cell(0x01)), "\xE2\xA0\x81");
  EXPECT_EQ(cell_utf8(braille_cell(0xFF)), "\xE2\xA3\xBF");
  EXPECT_EQ(cell_utf8(U'A'), "A");
}

TEST(TerminalPicture, EveryLitPixelLightsADotWhereItScalesTo) {
  const std::pair<int, int> sizes[] = {{80, 25}, {80, 23},   {156, 49}, {188, 59},
                                       {57, 18}, {320, 100}, {7, 3}};
  for (auto [cols, rows] : sizes)
    for (auto [x, y] : {std::pair{0, 0}, {639, 199}, {320, 100}, {7, 3}, {633, 197}, {1, 190}}) {
      auto p = terminal_picture(with_pixels({{x, y}}), cols, rows);
      int lit = 0;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
          if (p.at(c, r) != U' ') {
            ++lit;
            EXPECT_TRUE(p.left[std::size_t(c)] <= x && x < p.left[std::size_t(c) + 1] &&
                        p.top[std::size_t(r)] <= y && y < p.top[std::size_t(r) + 1])
                << cols << "x" << rows << " pixel " << x << "," << y;
          }
      EXPECT_EQ(lit, 1) << cols << "x" << rows << " pixel " << x << "," << y;
    }
}

// Text as the console leaves it: the prompt with a typed line, a refusal, text at the bottom
// right, a line across text row 13, and right of the refusal a part of the picture that reads
// as a character and a lit pixel.
Frame text_screen() {
  Frame f{};
  put_text(f, 1, 1, "INPUT  ANY 3 ANGLES (X,Y,Z)? 1,2");
  put_text(f, 2, 1, "?Redo from start");
  put_text(f, 2, 61, "/");
  put_text(f, 24, 75, "END");
  for (int x = 0; x < 640; ++x) light(f, x, 100);
  light(f, 600, 12);
  return f;
}

// The line editor's cursor drawn into the frame at row 1, column 33 (counted from 1).
CursorMark draw_cursor(Frame& f, bool insert) {
  const CursorMark mark{32 * 8, insert ? 4 : 0, 8, insert ? 4 : 8};
  for (int y = mark.y; y < mark.y + mark.h; ++y) f[row_offset(y) + 32] ^= 0xFF;
  return mark;
}

// The cell holding screen pixel (x, y) outside the text.
std::pair<int, int> cell_at(const TerminalPicture& p, int x, int y) {
  int c = 0, r = 0;
  while (p.left[std::size_t(c) + 1] <= x) ++c;
  while (p.top[std::size_t(r) + 1] <= y) ++r;
  return {c, r};
}

TEST(TerminalPicture, TextReadsAsTextAtEverySizeAndTheRestIsDrawnToScale) {
  const std::pair<int, int> sizes[] = {{80, 25},  {120, 37},  {156, 49},
                                       {188, 59}, {320, 100}, {320, 50}};
  for (auto [cols, rows] : sizes) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    Frame f = text_screen();
    const CursorMark cursor = draw_cursor(f, false);
    const auto p = terminal_picture(f, cols, rows, cursor);
    // The rows of text follow each other from the top, each text cell in a cell of its own,
    // the cursor as the terminal's over the blank it stands on.
    EXPECT_EQ(row_text(p, 0), "INPUT  ANY 3 ANGLES (X,Y,Z)? 1,2");
    EXPECT_EQ(p.cursor, 32);
    EXPECT_FALSE(p.cursor_underline);
    const auto [far_column, far_row] = cell_at(p, 600, 12);
    // The row below holds the refusal, and beyond its text the picture to scale.
    const std::string second = row_text(p, 1);
    EXPECT_EQ(second.substr(0, 16), "?Redo from start");
    if (far_row == 1) {
      EXPECT_EQ(second.find('*'), std::size_t(far_column));
    }
    EXPECT_EQ(second.find_first_not_of(' ', 16), second.find('/', 16));
    EXPECT_GE(p.at(far_column, far_row), U'\u2800');
    // Far from the text a character stays where the picture has it.
    const auto [slash_column, slash_row] = cell_at(p, 8 * 60, 8);
    EXPECT_EQ(p.at(slash_column, slash_row), U'/');
    // A block of its own where its text row is drawn; the line across the picture is whole.
    const auto [end_column, end_row] = cell_at(p, 8 * 74, 8 * 23);
    EXPECT_EQ(row_text(p, end_row), std::string(std::size_t(end_column), ' ') + "END");
    const int line_row = cell_at(p, 0, 100).second;
    EXPECT_EQ(row_text(p, line_row), std::string(std::size_t(cols), '*'));
    EXPECT_EQ(p.characters_in_dots, 0);
  }

  // Insert mode's cursor underlines what it stands on.
  Frame typed = text_screen();
  put_text(typed, 1, 33, "7");
  const CursorMark insert = draw_cursor(typed, true);
  auto p = terminal_picture(typed, 200, 62, insert);
  EXPECT_EQ(row_text(p, 0), "INPUT  ANY 3 ANGLES (X,Y,Z)? 1,27");
  EXPECT_EQ(p.cursor, 32);
  EXPECT_TRUE(p.cursor_underline);
}

// Narrower than the text: each row of text is still text, cut to the columns that fit, from
// its start, or on the cursor's row so that the cursor stays in view.
TEST(TerminalPicture, NarrowerThanTheTextTheRowsAreCutToFitAndTheCursorStaysInView) {
  const std::string line = "INPUT  ANY 3 ANGLES (X,Y,Z)? 1,2";
  for (auto [cols, rows] : {std::pair{79, 24}, {60, 19}, {57, 18}, {40, 11}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    Frame f = text_screen();
    const CursorMark cursor = draw_cursor(f, false);
    const auto p = terminal_picture(f, cols, rows, cursor);
    // The end of the line with the cursor on its blank after it, in the last column it takes.
    const std::string shown = line.size() + 1 > std::size_t(cols)
                                  ? line.substr(line.size() + 1 - std::size_t(cols))
                                  : line;
    EXPECT_EQ(row_text(p, 0), shown);
    EXPECT_EQ(p.cursor, std::min(32, cols - 1));
    // A row without the cursor shows its start.
    const std::string refusal = "?Redo from start";
    EXPECT_EQ(row_text(p, 1).substr(0, std::min<std::size_t>(refusal.size(), std::size_t(cols))),
              refusal.substr(0, std::size_t(cols)));
  }
  // The cursor back at the start of a long line: the line shows from its start.
  Frame f{};
  put_text(f, 1, 1, std::string(70, 'x'));
  const CursorMark home{0, 0, 8, 8};
  for (int y = 0; y < 8; ++y) f[row_offset(y)] ^= 0xFF;
  const auto p = terminal_picture(f, 40, 11, home);
  EXPECT_EQ(p.cursor, 0);
  EXPECT_EQ(row_text(p, 0), std::string(40, 'x'));
}

// Blanks between the characters of a line (a Tab's, or typed) take a cell each, as the
// characters do, so that what follows them stays on the line's own row.
TEST(TerminalPicture, BlanksInALineTakeACellEachAtEverySize) {
  for (auto [cols, rows] : {std::pair{80, 25}, {120, 40}, {160, 50}, {200, 60}, {60, 20}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    Frame f{};
    put_text(f, 1, 1, "INPUT  ANY 3 ANGLES (X,Y,Z)? abc");
    put_text(f, 2, 1, "?Redo from start");
    put_text(f, 3, 1, "INPUT  ANY 3 ANGLES (X,Y,Z)? 1,2");
    put_text(f, 4, 1, "?Redo from start");
    put_text(f, 5, 1, "INPUT  ANY 3 ANGLES (X,Y,Z)? ab        c  d                e");
    const auto p = terminal_picture(f, cols, rows);
    const std::string want = "INPUT  ANY 3 ANGLES (X,Y,Z)? ab        c  d                e";
    EXPECT_EQ(row_text(p, 4), want.substr(0, std::size_t(cols)));
    EXPECT_EQ(row_text(p, 5), "");
  }
}

TEST(TerminalPicture, EverySizeKeepsItsCellsTheCursorAndTheTextWithinIt) {
  // Text on every row, down to the last column, with the cursor after it on the last row.
  Frame f{};
  for (int row = 1; row <= 24; ++row) put_text(f, row, 1, std::string(row == 24 ? 79 : 80, 'x'));
  const CursorMark cursor{79 * 8, 23 * 8, 8, 8};
  for (int y = cursor.y; y < cursor.y + cursor.h; ++y) f[row_offset(y) + 79] ^= 0xFF;
  for (int cols = 1; cols <= 320; cols += cols < 90 ? 1 : 23)
    for (int rows = 1; rows <= 100; rows += rows < 30 ? 1 : 11) {
      const auto p = terminal_picture(f, cols, rows, cursor);
      ASSERT_EQ(p.cells.size(), std::size_t(cols * rows)) << cols << "x" << rows;
      ASSERT_LT(p.cursor, cols * rows) << cols << "x" << rows;
      for (char32_t cell : p.cells) ASSERT_NE(cell, char32_t(0)) << cols << "x" << rows;
      if (cols >= 80 && rows >= 25) {
        ASSERT_EQ(p.characters_in_dots, 0) << cols << "x" << rows;
        ASSERT_EQ(p.cursor, 23 * cols + 79) << cols << "x" << rows;  // one row to a text row
      }
    }
}

TEST(TerminalPicture, FewerRowsThanTextRowsPutRowsWithoutTextTogether) {
  Frame f = text_screen();
  auto p = terminal_picture(f, 80, 23);
  EXPECT_EQ(row_text(p, 0), "INPUT  ANY 3 ANGLES (X,Y,Z)? 1,2");
  EXPECT_EQ(row_text(p, 1).substr(0, 16), "?Redo from start");
  EXPECT_EQ(row_text(p, 22), std::string(74, ' ') + "END");
  EXPECT_EQ(p.top.back(), 200);
  EXPECT_EQ(p.characters_in_dots, 0);

  // Text on every row but the last: 23 cell rows must put two rows of text together, and the
  // characters that would share a cell are left to the dots; 24 rows keep them all.
  Frame full{};
  for (int row = 1; row <= 24; row += 2) {
    put_text(full, row, 1, "INPUT  ANY 3 ANGLES (X,Y,Z)? x");
    put_text(full, row + 1, 1, "?Redo from start");
  }
  EXPECT_GT(terminal_picture(full, 80, 23).characters_in_dots, 0);
  p = terminal_picture(full, 80, 24);
  EXPECT_EQ(p.characters_in_dots, 0);
  EXPECT_EQ(row_text(p, 23), "?Redo from start");
}

// Two text rows put together share their cells; only characters, and the cursor, claim one. A
// blank in the cursor's row or column claims nothing, so wherever the cursor is, characters
// that fall in different columns all stay characters.
TEST(TerminalPicture, RowsPutTogetherKeepEveryCharacterThatHasACellOfItsOwn) {
  for (int cursor_row = 1; cursor_row <= 24; ++cursor_row) {
    SCOPED_TRACE("cursor on row " + std::to_string(cursor_row));
    Frame f{};
    for (int row = 1; row <= 24; ++row) put_text(f, row, row, "x");
    const CursorMark cursor{29 * 8, (cursor_row - 1) * 8, 8, 8};
    for (int y = cursor.y; y < cursor.y + cursor.h; ++y) f[row_offset(y) + 29] ^= 0xFF;
    const auto p = terminal_picture(f, 80, 23, cursor);
    EXPECT_EQ(p.characters_in_dots, 0);
    EXPECT_EQ(std::count(p.cells.begin(), p.cells.end(), U'x'), 24);
  }
}

TEST(TerminalLayout, TheLargestPictureOfTheShapeCentredWithRoomForTheHint) {
  struct Case {
    int cols, rows;
    TerminalShape shape;
    TerminalLayout want;  // columns, rows, left, top, reduced, hint
  };
  constexpr auto four_by_three = TerminalShape::four_by_three, pixels = TerminalShape::pixels;
  const Case cases[] = {
      // 80 columns or more keep a column for each text column; the rows fall short.
      {80, 24, four_by_three, {80, 23, 0, 0, true, true}},
      {80, 26, four_by_three, {80, 25, 0, 0, true, true}},
      {100, 30, four_by_three, {92, 29, 4, 0, true, true}},
      {120, 40, four_by_three, {120, 37, 0, 1, true, true}},
      {160, 50, four_by_three, {156, 49, 2, 0, true, true}},
      {200, 60, four_by_three, {188, 59, 6, 0, true, true}},
      {330, 60, four_by_three, {188, 59, 71, 0, true, true}},
      {60, 20, four_by_three, {60, 18, 0, 0, true, true}},
      {320, 100, four_by_three, {320, 100, 0, 0, false, false}},
      {400, 120, four_by_three, {320, 100, 40, 10, false, false}},
      {1, 1, four_by_three, {1, 1, 0, 0, true, false}},
      {80, 24, pixels, {80, 12, 0, 5, true, true}},
      {330, 60, pixels, {320, 50, 5, 5, false, false}},
      {319, 60, pixels, {319, 49, 0, 5, true, true}},
  };
  for (const auto& c : cases) {
    const auto got = terminal_layout(c.cols, c.rows, c.shape);
    EXPECT_EQ(got, c.want) << c.cols << "x" << c.rows << ": " << got.columns << "x" << got.rows
                           << " at " << got.left << "," << got.top;
  }
  // Without the hint's row the picture takes it.
  EXPECT_EQ(terminal_layout(80, 24, four_by_three, false),
            (TerminalLayout{80, 24, 0, 0, true, false}));
}

TEST(TerminalLayout, TheHintFitsTheWidthAndSaysTheFullSizeAndHowToQuit) {
  const auto reduced = terminal_layout(80, 24, TerminalShape::four_by_three);
  for (int width : {200, 80, 60, 40, 20, 13}) {
    const std::string hint = terminal_hint(reduced, TerminalShape::four_by_three, width);
    EXPECT_LE(int(hint.size()), width);
    EXPECT_NE(hint.find("Ctrl+C quits"), std::string::npos) << width;
    if (width >= 40) {
      EXPECT_NE(hint.find("320 x 100"), std::string::npos) << width;
    }
  }
  EXPECT_NE(terminal_hint(reduced, TerminalShape::pixels, 80).find("320 x 50"), std::string::npos);
  // Narrower than the text: the width that shows each row whole, in as much as fits.
  for (auto [cols, rows] : {std::pair{79, 25}, {60, 20}, {40, 12}}) {
    const auto narrow = terminal_layout(cols, rows, TerminalShape::four_by_three);
    const std::string hint = terminal_hint(narrow, TerminalShape::four_by_three, cols);
    EXPECT_LE(int(hint.size()), cols);
    EXPECT_NE(hint.find("80 columns"), std::string::npos) << cols;
    EXPECT_NE(hint.find("Ctrl+C quits"), std::string::npos) << cols;
  }
  EXPECT_EQ(terminal_hint(reduced, TerminalShape::four_by_three, 5), "");
  EXPECT_EQ(terminal_hint(full_terminal_layout(TerminalShape::pixels), TerminalShape::pixels, 330),
            "Ctrl+C quits.");
}

// The cells a terminal shows after the given bytes, for the sequences the pictures use:
// select graphic rendition (ignored), cursor position, and UTF-8 characters.
struct CellsShown {
  int columns, rows;
  std::vector<char32_t> cells;
  int written = 0;
  CellsShown(int c, int r) : columns(c), rows(r), cells(std::size_t(c * r), U'?') {}

  void apply(const std::string& bytes) {
    int row = 0, column = 0;
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = bytes.find_first_of("mH", i);
        ASSERT_NE(end, std::string::npos);
        if (bytes[end] == 'H')
          std::sscanf(bytes.c_str() + i, "\x1b[%d;%dH", &row, &column), --row, --column;
        i = end + 1;
        continue;
      }
      const auto b = static_cast<unsigned char>(bytes[i]);
      char32_t c = b;
      std::size_t n = 1;
      if (b >= 0xE0) {
        c = char32_t((b & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F));
        n = 3;
      }
      ASSERT_TRUE(row < rows && column < columns) << row << "," << column;
      cells[std::size_t(row * columns + column)] = c;
      ++column;
      ++written;
      i += n;
    }
  }
};

TEST(PictureUpdate, TheTerminalShowsThePictureAndOnlyChangedCellsAreWritten) {
  Frame f{};
  put_text(f, 1, 1, "INPUT");
  for (int x = 0; x < 640; x += 3) light(f, x, x % 200);
  const auto before = terminal_picture(f, 80, 25);
  CellsShown screen(80, 25);
  screen.apply(picture_update({}, before, "97"));
  EXPECT_EQ(screen.cells, before.cells);
  EXPECT_EQ(screen.written, 80 * 25);

  put_text(f, 1, 7, "ANY");
  light(f, 639, 199);
  const auto after = terminal_picture(f, 80, 25);
  screen.written = 0;
  screen.apply(picture_update(before, after, "97"));
  EXPECT_EQ(screen.cells, after.cells);
  EXPECT_EQ(screen.written, 4);
  EXPECT_EQ(picture_update(after, after, "97"), "");
  EXPECT_EQ(picture_update({}, after, "92").rfind("\x1b[0;40;92m", 0), 0u);
}

TEST(PictureUpdate, ThePictureGoesWhereItsPlaceIsAndTheCursorMovesWithTwoCells) {
  Frame f{};
  put_text(f, 1, 1, "INPUT 12");
  // The frames as the line editor shows them, its cursor drawn in.
  const auto with_cursor = [&](CursorMark mark) {
    Frame g = f;
    for (int y = mark.y; y < mark.y + mark.h; ++y)
      g[row_offset(y) + std::size_t(mark.x / 8)] ^= 0xFF;
    return terminal_picture(g, 80, 25, mark);
  };
  const TerminalPicture at_end = with_cursor({8 * 8, 0, 8, 8});
  const TerminalPicture inside = with_cursor({6 * 8, 4, 8, 4});
  CellsShown screen(90, 30);
  screen.apply(picture_update({}, at_end, "97", 5, 3));
  EXPECT_EQ(screen.cells[std::size_t(3 * 90 + 5)], U'I');
  EXPECT_EQ(screen.cells[std::size_t(3 * 90 + 5 + 8)], U' ');  // the cursor's cell
  EXPECT_EQ(screen.cells[std::size_t(2 * 90 + 5)], U'?');      // above the picture: untouched
  EXPECT_EQ(screen.written, 80 * 25);

  screen.written = 0;
  const std::string moved = picture_update(at_end, inside, "97", 5, 3);
  screen.apply(moved);
  EXPECT_EQ(screen.written, 2);                          // the cell it left and the cell it is on
  EXPECT_NE(moved.find("\x1b[4m1"), std::string::npos);  // insert mode: underlined
  EXPECT_EQ(picture_update({}, at_end, "97").find("\x1b[7m \x1b[0;40;97m"),
            picture_update({}, at_end, "97").find("\x1b[7m"));
}

// A second terminal in the same process catches the terminal's signals as the first did: what
// the first one's end undid is done again.
TEST(TerminalSignals, InstalledAgainAfterTheirRemovalTheyAreCaughtAgain) {
  for (int round = 0; round < 2; ++round) {
    terminal_signals::install();
    EXPECT_GE(terminal_signals::wake_fd(), 0) << round;
    ::raise(SIGWINCH);
    EXPECT_TRUE(terminal_signals::take_resized()) << round;
    terminal_signals::uninstall();
  }
}

}  // namespace
}  // namespace wf
