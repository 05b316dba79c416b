// SPDX-License-Identifier: MIT
// Display modes and clearing: the state each mode selection leaves, the same mode again, the
// monochrome adapter, refusals that change nothing, start-up's text mode, and the clear.
#include <gtest/gtest.h>

#include <algorithm>

#include "screen_rig.hpp"

namespace wf {
namespace {

using testing::error_of;
using testing::Points;
using testing::ScreenRig;

// One start-up: the adapter mode already in force, the text mode that must replace or keep it, and
// that mode's width.
struct StartUpCase {
  std::uint8_t in_force;
  std::uint8_t start_up_mode;
  std::uint8_t columns;
};

class StartUpTest : public ::testing::TestWithParam<StartUpCase> {};

// Memory, x and cursor are dirtied first, because a fresh Screen could match the expected values
// without start-up having touched them.
TEST_P(StartUpTest, PutsTheAdapterIntoATextModeAndClears) {
  const StartUpCase& c = GetParam();
  Screen screen;
  screen.memory.fill(0xA5);
  screen.state.last_x = 99;
  TextCursor cursor{7, 9};
  EXPECT_EQ(start_up_screen(screen, cursor, c.in_force), c.start_up_mode);
  const ScreenState& s = screen.state;
  EXPECT_EQ(s.adapter_mode, c.start_up_mode);
  EXPECT_EQ(s.text_columns, c.columns);
  EXPECT_EQ(s.bits_per_pixel, 0);
  EXPECT_EQ(s.text_attribute, 0x07);
  EXPECT_EQ(s.fill_attribute, 0x07);
  EXPECT_EQ(s.colour_pattern, 0xFF);
  // Start-up puts x back to 0, while a later change to a text mode through select_screen_mode
  // leaves x as it was.
  EXPECT_EQ(s.last_x, 0);
  EXPECT_EQ(s.last_y, 100);
  EXPECT_EQ(cursor.row, 1);
  EXPECT_EQ(cursor.column, 1);
  // The whole frame must be zero, including the bytes that belong to no pixel; clear_screen, by
  // contrast, leaves those alone.
  EXPECT_EQ(screen.memory, Frame{});
  EXPECT_TRUE(std::all_of(screen.text.begin(), screen.text.end(), [](const TextCell& cell) {
    return cell == TextCell{' ', 0x07};
  }));
}

// Text modes 0 to 3 and 7 stay in force. A graphics mode gives way to a text mode of the same
// width: 4 and 5 become 0 with 40 columns, 6 becomes 2 with 80.
INSTANTIATE_TEST_SUITE_P(ModesInForce, StartUpTest,
                         ::testing::Values(StartUpCase{0, 0, 40}, StartUpCase{1, 1, 40},
                                           StartUpCase{2, 2, 80}, StartUpCase{3, 3, 80},
                                           StartUpCase{4, 0, 40}, StartUpCase{5, 0, 40},
                                           StartUpCase{6, 2, 80}, StartUpCase{7, 7, 80}));

// With no mode passed, start-up takes it from the monochrome flag, so the flag must be set before
// the call, as ScreenRig also does.
TEST(StartUp, ReadsTheAdapterKind) {
  for (const bool monochrome : {false, true}) {
    Screen screen;
    screen.monochrome = monochrome;
    TextCursor cursor;
    EXPECT_EQ(start_up_screen(screen, cursor), monochrome ? 7 : 3);
  }
}

// The argument of select_screen_mode, then the state expected after it. The 17 expected for mode 0
// is the x that the test plants, which a text mode keeps; the graphics modes put x at half their
// width, 320 / 2 = 160 and 640 / 2 = 320.
struct ModeCase {
  int mode;
  std::uint8_t adapter_mode, bits_per_pixel, columns, fill;
  std::int16_t last_x;
};

class SelectModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SelectModeTest, SwitchesBlanksAndResets) {
  const ModeCase& c = GetParam();
  // A negative mode leaves the rig in start-up's mode 3, so each case is a real change of adapter
  // mode and must blank.
  ScreenRig rig(-1);
  rig.screen.state.last_x = 17;
  rig.screen.state.text_attribute = 0x1E;
  rig.screen.memory.fill(0x5A);
  rig.screen.text.fill(TextCell{'Q', 0x70});
  rig.cursor = TextCursor{12, 30};
  select_screen_mode(rig.screen, rig.cursor, c.mode);
  const ScreenState& s = rig.screen.state;
  EXPECT_EQ(s.adapter_mode, c.adapter_mode);
  EXPECT_EQ(s.bits_per_pixel, c.bits_per_pixel);
  EXPECT_EQ(s.text_columns, c.columns);
  EXPECT_EQ(s.text_attribute, 0x07);
  EXPECT_EQ(s.fill_attribute, c.fill);
  EXPECT_EQ(s.colour_pattern, 0xFF);
  EXPECT_EQ(s.last_x, c.last_x);
  EXPECT_EQ(s.last_y, 100);
  EXPECT_EQ(rig.cursor.row, 1);
  EXPECT_EQ(rig.cursor.column, 1);
  EXPECT_EQ(rig.screen.memory, Frame{});
  EXPECT_EQ(rig.screen.text[cell_index(5, 5)].code, ' ');
}

// From the start-up mode 3: mode 0 is another adapter mode (2), so it blanks as well.
INSTANTIATE_TEST_SUITE_P(Modes, SelectModeTest,
                         ::testing::Values(ModeCase{0, 2, 0, 80, 0x07, 17},
                                           ModeCase{1, 4, 2, 40, 0x00, 160},
                                           ModeCase{2, 6, 1, 80, 0x00, 320}));

// Mode 0 gives the text mode of the current width: from adapter mode 4 it is 0 with 40 columns,
// whereas from start-up's mode 3 it is 2 with 80.
TEST(SelectMode, TextModeKeepsTheWidthOfTheFourColourMode) {
  ScreenRig rig(1);
  select_screen_mode(rig.screen, rig.cursor, 0);
  EXPECT_EQ(rig.screen.state.adapter_mode, 0);
  EXPECT_EQ(rig.screen.state.text_columns, 40);
  EXPECT_EQ(rig.screen.state.last_x, 160);  // a text mode keeps x
}

// What counts is the adapter mode, not the argument. For mode 0 the rig has already gone from 3 to
// 2, so the second selection finds 2 in force and must leave every planted value below.
TEST(SelectMode, SameAdapterModeAgainClearsNothing) {
  for (const int mode : {0, 1, 2}) {
    ScreenRig rig(mode);
    rig.screen.memory.fill(0x3C);
    rig.screen.text.fill(TextCell{'Z', 0x70});
    // Both values lie off the screen, so pulling the point back into range would show up as well
    // as a reset.
    rig.screen.state.last_x = -3;
    rig.screen.state.last_y = 900;
    rig.screen.state.text_attribute = 0x02;
    rig.screen.state.colour_pattern = 0x55;
    rig.cursor = TextCursor{9, 8};
    const Screen before = rig.screen;
    select_screen_mode(rig.screen, rig.cursor, mode);
    EXPECT_EQ(rig.screen.memory, before.memory) << mode;
    EXPECT_EQ(rig.screen.text, before.text) << mode;
    EXPECT_EQ(rig.screen.state.last_x, -3) << mode;
    EXPECT_EQ(rig.screen.state.last_y, 900) << mode;
    EXPECT_EQ(rig.screen.state.text_attribute, 0x02) << mode;
    EXPECT_EQ(rig.cursor.row, 9) << mode;
    EXPECT_EQ(rig.cursor.column, 8) << mode;
  }
}

// The values sit on both sides of the limits: 3 is the first number past the valid modes, 255 and
// 256 straddle the top of the byte range, and the last two are the 16-bit extremes.
TEST(SelectMode, RefusedModesChangeNothing) {
  for (const int mode : {3, -1, 255, 256, -32768, 32767}) {
    ScreenRig rig;
    // The line gives the picture something to lose and leaves the last point at x = 70, which
    // differs from the 320 that a mode selection would set.
    line_from(rig.screen, 10, 10);
    line_to(rig.screen, 70, 30);
    rig.cursor = TextCursor{4, 5};
    const Screen before = rig.screen;
    // error_of catches the error and returns its code, so the state can still be examined after
    // the refusal.
    EXPECT_EQ(error_of([&] { select_screen_mode(rig.screen, rig.cursor, mode); }),
              error_code::illegal_function_call)
        << mode;
    EXPECT_EQ(rig.screen.memory, before.memory) << mode;
    EXPECT_EQ(rig.screen.state.adapter_mode, 6) << mode;
    EXPECT_EQ(rig.screen.state.text_columns, 80) << mode;
    EXPECT_EQ(rig.screen.state.last_x, 70) << mode;
    EXPECT_EQ(rig.cursor.row, 4) << mode;
  }
}

// A mode outside 0 to 255 is refused before anything else is asked, on the text-only adapter
// too, where every other mode but 0 blanks the screen.
TEST(SelectMode, ModesOutOfRangeAreRefusedOnTheMonochromeAdapterToo) {
  for (const int mode : {-1, 256, -32768, 32767}) {
    ScreenRig rig(-1, true);
    rig.screen.text.fill(TextCell{'M', 0x70});
    const Screen before = rig.screen;
    EXPECT_EQ(error_of([&] { select_screen_mode(rig.screen, rig.cursor, mode); }),
              error_code::illegal_function_call)
        << mode;
    EXPECT_EQ(rig.screen.text, before.text) << mode;
    EXPECT_EQ(rig.screen.state.adapter_mode, 7) << mode;
  }
}

// On this adapter 3 and 255 are accepted like 1 and 2, though the colour adapter refuses them. The
// cells are blanked and the cursor goes home, but the mode, width, attributes and x stay.
TEST(SelectMode, MonochromeAdapterOnlyBlanksForGraphicsModes) {
  for (const int mode : {1, 2, 3, 255}) {
    ScreenRig rig(-1, true);
    rig.screen.text.fill(TextCell{'M', 0x70});
    rig.screen.state.fill_attribute = 0x70;
    rig.screen.state.text_attribute = 0x0F;
    rig.screen.state.last_x = 44;
    rig.cursor = TextCursor{3, 3};
    EXPECT_EQ(error_of([&] { select_screen_mode(rig.screen, rig.cursor, mode); }), -1) << mode;
    const ScreenState& s = rig.screen.state;
    EXPECT_EQ(s.adapter_mode, 7);
    EXPECT_EQ(s.bits_per_pixel, 0);
    EXPECT_EQ(s.text_columns, 80);
    EXPECT_EQ(s.text_attribute, 0x0F);  // both attributes as they were
    EXPECT_EQ(s.fill_attribute, 0x70);
    EXPECT_EQ(s.last_x, 44);
    EXPECT_EQ(s.last_y, 100);
    EXPECT_EQ(rig.cursor.row, 1);
    EXPECT_EQ(rig.screen.text[cell_index(2, 2)], (TextCell{' ', 0x07}));   // the adapter's blank
    EXPECT_EQ(rig.screen.text[cell_index(25, 2)], (TextCell{' ', 0x70}));  // the bottom row
    // The adapter is still in a text mode with 0 bits per pixel, so drawing is refused even though
    // the mode selection raised no error.
    EXPECT_EQ(error_of([&] { line_from(rig.screen, 1, 1); }), error_code::illegal_function_call);
  }
}

// The second selection asks for graphics, and the depth must still be 0 afterwards.
TEST(SelectMode, MonochromeAdapterStaysInItsTextModeForModeZero) {
  ScreenRig rig(0, true);
  EXPECT_EQ(rig.screen.state.adapter_mode, 7);
  EXPECT_EQ(rig.screen.state.bits_per_pixel, 0);
  select_screen_mode(rig.screen, rig.cursor, 2);
  EXPECT_EQ(rig.screen.state.bits_per_pixel, 0);
}

TEST(Clear, GraphicsModeBlanksEveryPixelAndResetsThePoint) {
  for (const int mode : {1, 2}) {
    ScreenRig rig(mode);
    // Rows fill only part of each bank: row 198 ends at 7920 + 80 = 8000, while the second bank
    // starts at 8192. Filling everything with 0xFF shows which bytes the clear reaches.
    rig.screen.memory.fill(0xFF);
    rig.screen.state.colour_pattern = 0xAA;
    rig.screen.state.last_x = 5;
    rig.screen.state.last_y = -5;
    rig.cursor = TextCursor{20, 40};
    clear_screen(rig.screen, rig.cursor);
    EXPECT_EQ(rig.lit(), Points{}) << mode;
    // The bytes after each bank's last row are no pixel's and keep their value.
    EXPECT_EQ(rig.screen.memory[bank_bytes - 1], 0xFF) << mode;
    EXPECT_EQ(rig.screen.memory[frame_bytes - 1], 0xFF) << mode;
    EXPECT_EQ(rig.screen.state.last_x, mode == 2 ? 320 : 160);
    EXPECT_EQ(rig.screen.state.last_y, 100);
    // Clearing keeps the colour pattern, whereas a change of mode sets it back to 0xFF.
    EXPECT_EQ(rig.screen.state.colour_pattern, 0xAA);
    EXPECT_EQ(rig.cursor.row, 1);
    EXPECT_EQ(rig.cursor.column, 1);
  }
}

// The blank takes the current fill attribute, here 0x1F, not the fixed 0x07. In a text mode the
// clear resets only y of the last point, so the planted x of -77 survives.
TEST(Clear, TextModeBlanksTheCellsOfTheWidthInTheFillAttribute) {
  ScreenRig rig(1);
  select_screen_mode(rig.screen, rig.cursor, 0);  // 40 columns
  rig.screen.text.fill(TextCell{'x', 0x4F});
  rig.screen.state.fill_attribute = 0x1F;
  rig.screen.state.last_x = -77;
  clear_screen(rig.screen, rig.cursor);
  EXPECT_EQ(rig.screen.text[cell_index(1, 1)], (TextCell{' ', 0x1F}));
  EXPECT_EQ(rig.screen.text[cell_index(25, 40)], (TextCell{' ', 0x1F}));
  EXPECT_EQ(rig.screen.text[cell_index(25, 41)], (TextCell{'x', 0x4F}));  // beyond the width
  EXPECT_EQ(rig.screen.state.last_x, -77);
  EXPECT_EQ(rig.screen.state.last_y, 100);
}

// set_video_mode takes the adapter's own mode number, so it can go from 6 straight to 3, which
// select_screen_mode(0) would not choose from start-up.
TEST(SetVideoMode, RestoresATextModeBlank) {
  ScreenRig rig(2);
  // Draws from the centre point that the mode selection left, so the frame is not blank before the
  // switch.
  line_to(rig.screen, 0, 0);
  rig.cursor = TextCursor{5, 6};
  set_video_mode(rig.screen, rig.cursor, video_mode::text_80_colour);
  EXPECT_EQ(rig.screen.state.adapter_mode, 3);
  EXPECT_EQ(rig.screen.state.bits_per_pixel, 0);
  EXPECT_EQ(rig.screen.state.text_columns, 80);
  EXPECT_EQ(rig.screen.memory, Frame{});
  EXPECT_EQ(rig.cursor.row, 1);
}

}  // namespace
}  // namespace wf
