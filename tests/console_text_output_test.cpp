// SPDX-License-Identifier: MIT
// Text output: control codes, wrapping, scrolling with the picture, the tab rule, set_cursor's
// checks, hiding the legend line, and the tones.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "errors/run_time_error.hpp"
#include "graphics/font.hpp"
#include "test_rig.hpp"

namespace wf {
namespace {

using testing::cell_pixels;
using testing::ConsoleRig;

// The cases name their fields, so a flag left out is false: such a case expects the starting cell
// untouched and no tone.
struct ControlCase {
  const char* name;
  TextCursor at;  // the cursor before
  std::uint8_t code;
  TextCursor after;    // the cursor afterwards
  bool drawn = false;  // the glyph of the code is in the starting cell afterwards
  bool bell = false;
  friend void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }
};

class PutCharTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(PutCharTest, MovesTheCursorAndDrawsAsTheCodeSays) {
  const ControlCase& c = GetParam();
  ConsoleRig rig;
  // The picture gives the cells pixels of their own, so a glyph merged with the old pixels, or a
  // cell wrongly cleared, would show up in the comparison.
  rig.paint_picture();
  const Frame before = rig.screen.memory;
  rig.cursor() = c.at;
  rig.console.text().put_char(c.code);

  EXPECT_EQ(rig.cursor().row, c.after.row);
  EXPECT_EQ(rig.cursor().column, c.after.column);
  // The cell is read where the cursor was, not where it went. This also works for the case at row
  // 25, column 80: the glyph is drawn first, and the scroll that follows moves rows 1 to 24 only,
  // so the Z stays in its cell.
  const Glyph cell = cell_pixels(rig.screen.memory, c.at.row, c.at.column);
  if (c.drawn) {
    EXPECT_EQ(cell, glyph(c.code)) << "the cell shows the glyph alone, picture gone";
  } else {
    EXPECT_EQ(cell, cell_pixels(before, c.at.row, c.at.column)) << "the cell is untouched";
  }
  if (c.bell) {
    EXPECT_EQ(rig.speaker.tones(), (std::vector{testing::bell_tone}));
  } else {
    EXPECT_TRUE(rig.speaker.tones().empty());
  }
}

// The codes that act without drawing here are 0x07, 0x0A, 0x0D, 0x1C and 0x1D; the others tested,
// even 0x00 and 0x1B, draw a glyph. Moves left and right wrap over the row ends: left from row 3,
// column 1 gives row 2, column 80, but at row 1, column 1 the cursor stays. Carriage return and
// line feed each do a whole new line. A tab is a glyph here because print_text, not put_char,
// turns it into blanks.
INSTANTIATE_TEST_SUITE_P(
    ControlCodes, PutCharTest,
    ::testing::Values(
        ControlCase{.name = "letter", .at = {3, 5}, .code = 'A', .after = {3, 6}, .drawn = true},
        ControlCase{.name = "last_column_moves_on_at_once",
                    .at = {3, 80},
                    .code = 'A',
                    .after = {4, 1},
                    .drawn = true},
        ControlCase{
            .name = "code_0_is_drawn", .at = {2, 2}, .code = 0x00, .after = {2, 3}, .drawn = true},
        ControlCase{
            .name = "code_1_is_drawn", .at = {2, 2}, .code = 0x01, .after = {2, 3}, .drawn = true},
        ControlCase{
            .name = "escape_is_drawn", .at = {2, 2}, .code = 0x1B, .after = {2, 3}, .drawn = true},
        ControlCase{.name = "high_code_is_drawn",
                    .at = {2, 2},
                    .code = 0xDB,
                    .after = {2, 3},
                    .drawn = true},
        ControlCase{.name = "row_25_last_column_new_line_scrolls",
                    .at = {25, 80},
                    .code = 'Z',
                    .after = {24, 1},
                    .drawn = true},
        ControlCase{.name = "bell_keeps_the_cursor",
                    .at = {3, 5},
                    .code = 0x07,
                    .after = {3, 5},
                    .bell = true},
        ControlCase{.name = "left", .at = {3, 5}, .code = 0x1D, .after = {3, 4}},
        ControlCase{.name = "left_from_column_1", .at = {3, 1}, .code = 0x1D, .after = {2, 80}},
        ControlCase{.name = "left_at_home_stays", .at = {1, 1}, .code = 0x1D, .after = {1, 1}},
        ControlCase{.name = "right", .at = {3, 5}, .code = 0x1C, .after = {3, 6}},
        ControlCase{.name = "right_from_last_column", .at = {3, 80}, .code = 0x1C, .after = {4, 1}},
        ControlCase{.name = "carriage_return", .at = {3, 5}, .code = 0x0D, .after = {4, 1}},
        ControlCase{.name = "line_feed", .at = {3, 5}, .code = 0x0A, .after = {4, 1}},
        ControlCase{.name = "tab_is_drawn_by_put_char",
                    .at = {3, 5},
                    .code = 0x09,
                    .after = {3, 6},
                    .drawn = true},
        ControlCase{.name = "backspace_is_drawn",
                    .at = {3, 5},
                    .code = 0x08,
                    .after = {3, 6},
                    .drawn = true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PutChar, FormFeedClearsTheScreenAndHomesTheCursor) {
  ConsoleRig rig;
  rig.paint_picture();
  rig.put_cursor(10, 40);
  rig.console.text().put_char(0x0C);
  EXPECT_EQ(rig.cursor().row, 1);
  EXPECT_EQ(rig.cursor().column, 1);
  // A value-initialized Frame is all zero bytes, so no pixel of the picture may be left.
  EXPECT_EQ(rig.screen.memory, Frame{});
}

TEST(PutChar, EightyCharactersFillARowAndTheNextStartsBelow) {
  ConsoleRig rig;
  // The character for k = 79 is a 9 in column 80, and the cursor moves to row 2 at once. The one
  // for k = 80 is a 0 and lands in row 2, column 1, which leaves the cursor at column 2.
  for (int k = 0; k < 81; ++k) rig.console.text().put_char(std::uint8_t('0' + k % 10));
  EXPECT_EQ(rig.row_text(1),
            "01234567890123456789012345678901234567890123456789"
            "012345678901234567890123456789");
  EXPECT_EQ(rig.row_text(2), "0");
  EXPECT_EQ(rig.cursor().row, 2);
  EXPECT_EQ(rig.cursor().column, 2);
}

// A new line from row 24 or 25 moves pixel rows 8..191 up by 8 and blanks 184..191; the
// legend row 25 keeps its pixels.
TEST(NewLine, ScrollsTextAndPictureOfRows1To24AndKeepsRow25) {
  // Both starting rows must end at row 24, because the new line never leaves the cursor on the
  // legend row.
  for (int start_row : {24, 25}) {
    SCOPED_TRACE(start_row);
    ConsoleRig rig;
    rig.paint_picture();
    rig.put_cursor(2, 1);
    // The text is written before the snapshot, so the pixel comparison below covers it together
    // with the picture.
    rig.console.text().print_text("SECOND ROW");
    const Frame before = rig.screen.memory;
    rig.put_cursor(start_row, 7);
    rig.console.text().new_line();

    EXPECT_EQ(rig.cursor().row, 24);
    EXPECT_EQ(rig.cursor().column, 1);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        // Pixel row 0 must show what was in row 8, and row 183 what was in row 191. Rows 184 to
        // 191 have nothing below them to take and become blank, and from row 192 on each pixel is
        // compared with itself.
        const bool expected = y < 184   ? pixel_at(before, x, y + 8)
                              : y < 192 ? false
                                        : pixel_at(before, x, y);
        ASSERT_EQ(pixel_at(rig.screen.memory, x, y), expected) << "x " << x << " y " << y;
      }
    }
    // The rest of the row holds picture pixels, so only the ten columns of the text are compared.
    EXPECT_EQ(rig.row_text(1).substr(0, 10), "SECOND ROW");
  }
}

TEST(NewLine, BelowRow24JustMovesDown) {
  ConsoleRig rig;
  rig.paint_picture();
  const Frame before = rig.screen.memory;
  // Row 23 is the last row from which a new line needs no scroll, so the whole frame must stay as
  // it was.
  rig.put_cursor(23, 50);
  rig.console.text().new_line();
  EXPECT_EQ(rig.cursor().row, 24);
  EXPECT_EQ(rig.cursor().column, 1);
  EXPECT_EQ(rig.screen.memory, before);
}

// In a text mode the characters and the text attribute go into the cells, with the same wrap
// and scroll; row 25 keeps its cells.
TEST(NewLine, TextModeWrapsAndScrollsTheCells) {
  ConsoleRig rig;
  select_screen_mode(rig.screen, rig.cursor(), 0);
  rig.put_cursor(25, 1);
  // Six characters from column 1 don't reach the end of row 25, so writing the legend causes no
  // new line and no scroll.
  rig.console.text().print_text("LEGEND");
  rig.put_cursor(2, 1);
  rig.console.text().print_text("TOP");
  rig.put_cursor(24, 78);
  // H, E and L fill columns 78 to 80 of row 24. The wrap after column 80 scrolls once, which moves
  // them to row 23 and TOP from row 2 to row 1. L and O then go into columns 1 and 2 of row 24,
  // leaving the cursor at column 3.
  rig.console.text().print_text("HELLO");
  const auto rows = rig.text();
  EXPECT_EQ(rows[0], "TOP");
  EXPECT_EQ(rows[22], std::string(77, ' ') + "HEL");
  EXPECT_EQ(rows[23], "LO");
  EXPECT_EQ(rows[24], "LEGEND");
  EXPECT_EQ(rig.screen.text[std::size_t(cell_index(24, 1))], (TextCell{'L', 0x07}));
  EXPECT_EQ(rig.cursor().row, 24);
  EXPECT_EQ(rig.cursor().column, 3);
}

// A column_after of 81 stands for a tab that fills its row to the end, after which the cursor is
// at column 1 of the next row.
struct TabCase {
  int column;
  const char* text;
  int column_after;
};

// The stops are columns 9, 17 and so on, 8 apart. A tab always moves on: from column 8 it writes
// one blank, and from column 9, itself a stop, it writes eight to reach 17. From column 75 it
// writes six blanks, up to column 80, and the cursor wraps.
TEST(PrintText, TabWritesBlanksToTheNextStopAndReturnIsANewLine) {
  const TabCase cases[] = {
      {1, "\t", 9}, {8, "\t", 9}, {9, "\t", 17}, {2, "\t", 9}, {16, "\t", 17}, {75, "\t", 81},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.column);
    ConsoleRig rig;
    rig.paint_picture();
    rig.put_cursor(5, c.column);
    rig.console.text().print_text(c.text);
    const int blanks = c.column_after - c.column;
    for (int k = c.column; k < c.column + blanks && k <= 80; ++k) {
      // The blanks are really written, not skipped over: the picture in these cells must be gone.
      EXPECT_EQ(cell_pixels(rig.screen.memory, 5, k), Glyph{}) << "column " << k;
    }
    if (c.column_after > 80) {
      EXPECT_EQ(rig.cursor().row, 6);
      EXPECT_EQ(rig.cursor().column, 1);
    } else {
      EXPECT_EQ(rig.cursor().row, 5);
      EXPECT_EQ(rig.cursor().column, c.column_after);
    }
  }
}

TEST(PrintText, MessageTextGoesThroughTheControlCodes) {
  ConsoleRig rig;
  // The literal is split because a hex escape takes in all hex digits that follow, and D is one.
  // The tab takes B to column 9, the return starts row 2, C goes into column 1, and 0x1D steps
  // back onto it so that D replaces it.
  rig.console.text().print_text(
      "A\tB\rC\x1D"
      "D");
  EXPECT_EQ(rig.row_text(1), "A       B");
  EXPECT_EQ(rig.row_text(2), "D");
  // An empty span prints nothing, so the cursor stays behind the D at column 2.
  rig.console.text().print_text(std::span<const std::uint8_t>{});
  EXPECT_EQ(rig.cursor().column, 2);
}

// The values are passed in the order row, column, visibility, start line, stop line. An entry
// without a value, or one missing at the end of the list, keeps the current setting, except that a
// start line without a stop line sets both.
struct SetCursorCase {
  const char* name;
  std::vector<std::optional<int>> values;
  bool legend_shown;
  int error;                                                            // 0: accepted
  int row = 0, column = 0, visible = 0, start_line = 0, stop_line = 0;  // afterwards, if accepted
  friend void PrintTo(const SetCursorCase& c, std::ostream* os) { *os << c.name; }
};

class SetCursorTest : public ::testing::TestWithParam<SetCursorCase> {};

TEST_P(SetCursorTest, ChecksEveryValueAndChangesNothingOnError) {
  const SetCursorCase& c = GetParam();
  ConsoleRig rig;
  // Row 3, column 4 is what the cases that leave out the row or the column expect to find kept.
  rig.put_cursor(3, 4);
  rig.console.state().legend_shown = c.legend_shown;
  // This is a copy, so the comparison after a refused call is with the old values and not with the
  // live state.
  const ConsoleState before = rig.console.state();
  if (c.error != 0) {
    // EXPECT_THROW would check the type of the exception only; catching it here lets the test
    // compare its code as well. FAIL leaves the test at once if the call returns.
    try {
      rig.console.text().set_cursor(c.values);
      FAIL() << "accepted";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.error);
    }
    const ConsoleState& after = rig.console.state();
    EXPECT_EQ(after.cursor.row, before.cursor.row);
    EXPECT_EQ(after.cursor.column, before.cursor.column);
    EXPECT_EQ(after.cursor_visible, before.cursor_visible);
    EXPECT_EQ(after.cursor_start_line, before.cursor_start_line);
    EXPECT_EQ(after.cursor_stop_line, before.cursor_stop_line);
    return;
  }
  rig.console.text().set_cursor(c.values);
  const ConsoleState& s = rig.console.state();
  EXPECT_EQ(s.cursor.row, c.row);
  EXPECT_EQ(s.cursor.column, c.column);
  EXPECT_EQ(s.cursor_visible, c.visible);
  EXPECT_EQ(s.cursor_start_line, c.start_line);
  EXPECT_EQ(s.cursor_stop_line, c.stop_line);
}

constexpr std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Values, SetCursorTest,
    ::testing::Values(
        SetCursorCase{"home", {1, 1}, false, 0, 1, 1, 0, 6, 7},
        SetCursorCase{"row_25_with_legend_hidden", {25, 1}, false, 0, 25, 1, 0, 6, 7},
        SetCursorCase{"row_25_with_legend_shown", {25, 1}, true, 5},
        SetCursorCase{"row_24_with_legend_shown", {24, 80}, true, 0, 24, 80, 0, 6, 7},
        SetCursorCase{"row_26", {26, 1}, false, 5}, SetCursorCase{"row_0", {0, 1}, false, 5},
        SetCursorCase{"column_0", {1, 0}, false, 5}, SetCursorCase{"column_81", {1, 81}, false, 5},
        SetCursorCase{"column_80", {1, 80}, false, 0, 1, 80, 0, 6, 7},
        SetCursorCase{"row_only_keeps_column", {10}, false, 0, 10, 4, 0, 6, 7},
        SetCursorCase{"column_only_keeps_row", {none, 9}, false, 0, 3, 9, 0, 6, 7},
        SetCursorCase{"nothing_passed", {}, false, 0, 3, 4, 0, 6, 7},
        SetCursorCase{"visible", {2, 2, 1}, false, 0, 2, 2, 1, 6, 7},
        SetCursorCase{"four_values_stop_is_start", {2, 2, 1, 3}, false, 0, 2, 2, 1, 3, 3},
        SetCursorCase{"five_values", {2, 2, 0, 0, 31}, false, 0, 2, 2, 0, 0, 31},
        SetCursorCase{
            "shape_without_visibility", {none, none, none, 2, 5}, false, 0, 3, 4, 0, 2, 5},
        SetCursorCase{"start_line_32", {2, 2, 1, 32}, false, 5},
        SetCursorCase{"stop_line_32", {2, 2, 1, 0, 32}, false, 5},
        SetCursorCase{"value_above_255", {2, 2, 256}, false, 5},
        SetCursorCase{"negative_value", {2, 2, -1}, false, 5},
        SetCursorCase{"bad_row_with_good_rest", {30, 2, 1, 1, 1}, false, 5},
        SetCursorCase{"six_values", {1, 1, 0, 0, 0, 0}, false, 2},
        SetCursorCase{"six_values_even_if_bad", {99, 1, 0, 0, 0, 0}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetCursor, ColumnLimitFollowsTheTextColumns) {
  ConsoleRig rig;
  select_screen_mode(rig.screen, rig.cursor(), 1);  // 40 columns
  EXPECT_THROW(rig.console.text().set_cursor(1, 41), RunTimeError);
  rig.console.text().set_cursor(1, 40);
  EXPECT_EQ(rig.cursor().column, 40);
  // The wrap follows the same limit: a character in column 40 of a 40-column row moves the cursor
  // to the next row.
  rig.console.text().put_char('X');
  EXPECT_EQ(rig.cursor().row, 2);
  EXPECT_EQ(rig.cursor().column, 1);
}

TEST(SetKeyLegend, HidingBlanksRow25OnlyWhenItWasShown) {
  ConsoleRig rig;
  rig.paint_picture();
  const Frame before = rig.screen.memory;
  rig.put_cursor(7, 7);
  rig.console.text().set_key_legend(0);
  // The picture also covers row 25, so an unchanged frame proves that the call did not blank the
  // row.
  EXPECT_EQ(rig.screen.memory, before) << "already hidden: nothing happens";

  // The flag is set directly because set_key_legend(1) throws, as the end of this test checks.
  rig.console.state().legend_shown = 1;
  rig.console.text().set_key_legend(0);
  EXPECT_EQ(rig.console.state().legend_shown, 0);
  EXPECT_EQ(rig.cursor().row, 7);
  EXPECT_EQ(rig.cursor().column, 7);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Above pixel row 192 the picture must be unchanged, and from there on every pixel must be
      // off. The cursor is checked too, since blanking row 25 must not move it.
      ASSERT_EQ(pixel_at(rig.screen.memory, x, y), y < 192 && pixel_at(before, x, y))
          << "x " << x << " y " << y;
    }
  }
  EXPECT_THROW(rig.console.text().set_key_legend(1), RunTimeError);
}

TEST(SetKeyLegend, HidingInATextModeWritesCode0InTheFillAttribute) {
  ConsoleRig rig;
  select_screen_mode(rig.screen, rig.cursor(), 0);
  // Row 25 gets visible characters first, so cells that the call left alone would still hold an L
  // and fail the comparison.
  for (int k = 1; k <= 80; ++k) draw_glyph(rig.screen, 25, k, 'L');
  rig.console.state().legend_shown = 1;
  rig.console.text().set_key_legend(0);
  for (int k = 1; k <= 80; ++k) {
    // The cells are compared whole: a blank character, code 0x20, or another attribute would fail
    // even where it looks the same on the screen.
    EXPECT_EQ(rig.screen.text[std::size_t(cell_index(25, k))],
              (TextCell{0, rig.screen.state.fill_attribute}));
  }
}

TEST(Tones, EachToneWaitsForTheOneBefore) {
  using K = testing::SpeakerCall::Kind;
  ConsoleRig rig;
  rig.console.tones().error_tone();
  rig.console.tones().bell();
  rig.console.tones().sound_tone(440, 5);
  // The error tone is two tones, 1000 then 500, each for 32; the bell is one, and the last is the
  // tone passed in. A wait comes before each start, even the first, when nothing sounds yet.
  EXPECT_EQ(rig.speaker.calls, (std::vector<testing::SpeakerCall>{
                                   {K::wait},
                                   {K::start, 1000, 32},
                                   {K::wait},
                                   {K::start, 500, 32},
                                   {K::wait},
                                   {K::start, 800, 128},
                                   {K::wait},
                                   {K::start, 440, 5},
                               }));
}

TEST(Tones, TheBreakKeySilencesAndABreakWaitingForRoomEndsTheRun) {
  using K = testing::SpeakerCall::Kind;
  ConsoleRig rig;
  // The break silences the speaker at once and sets the flag, but it throws nothing itself; the
  // exception comes from a later wait.
  rig.console.press_break();
  EXPECT_EQ(rig.console.state().break_flag, 0xFF);
  EXPECT_EQ(rig.speaker.calls, (std::vector<testing::SpeakerCall>{{K::silence}}));
  // No tone sounds now, so the next one starts; the flag waits for the next key read.
  rig.console.tones().bell();
  EXPECT_EQ(rig.console.state().break_flag, 0xFF);
  // The bell may still sound: the next tone finds the flag while it waits for room.
  EXPECT_THROW(rig.console.tones().bell(), testing::BreakReached);
  // The second bell threw in its wait, before its start, so one tone is recorded.
  EXPECT_EQ(rig.speaker.tones(), (std::vector{testing::bell_tone}));
}

// A tone's wait is the keyboard's: the break key that comes while a tone sounds ends the run
// there, before any key is read; the end of the input (the window closed, an ending signal)
// silences the tones and leaves the next key read to end the run.
TEST(Tones, WhatComesWhileAToneSoundsIsActedOnInTheWait) {
  using K = KeyEvent::Kind;
  for (const K during : {K::break_key, K::ended}) {
    ConsoleRig rig;
    // The tone needs a length, so that the second bell has something to wait for and the queued
    // event arrives during that wait.
    rig.speaker.tone_ms = 220;
    rig.keyboard.during_tones.push_back({during, {}});
    rig.console.tones().bell();
    if (during == K::break_key) {
      EXPECT_THROW(rig.console.tones().bell(), testing::BreakReached);
      EXPECT_EQ(rig.speaker.tones(), (std::vector{testing::bell_tone}));
    } else {
      rig.console.tones().bell();
      EXPECT_EQ(rig.speaker.tones(), (std::vector{testing::bell_tone, testing::bell_tone}));
      // The first bell makes calls 0 and 1, a wait and a start. The second makes call 2, its wait,
      // in which the end of the input adds the silence as call 3; its own start follows, so the
      // tone is still played.
      EXPECT_EQ(rig.speaker.calls[3].kind, testing::SpeakerCall::Kind::silence);
    }
    // Neither event may depend on a key read: both are handled inside the wait for the tone.
    EXPECT_EQ(rig.keyboard.waits, 0) << "a key was read";
  }
}

}  // namespace
}  // namespace wf
