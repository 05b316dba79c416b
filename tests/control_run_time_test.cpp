// SPDX-License-Identifier: MIT
// Run-time control: the texts and screen states with which a run ends.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.hpp"
#include "control/run_time.hpp"
#include "errors/return_stack.hpp"
#include "errors/run_time_error.hpp"
#include "errors/statement_numbers.hpp"
#include "graphics/screen.hpp"
#include "graphics/text_cells.hpp"
#include "test_rig.hpp"

namespace wf {
namespace {

using testing::error_of;

// A run-time control with its console on a fake machine, the screen in the two-colour mode
// with the cursor on row 1 (as at the prompt).
class Ending : public ::testing::Test {
 protected:
  Ending() : run_time(screen, fake.machine), console(run_time.console()) {
    run_time.start_up();
    // Read before the mode switch below, which changes adapter_mode; the normal-end test compares
    // against this value.
    start_up_mode = screen.state.adapter_mode;
    select_screen_mode(screen, console.state().cursor, 2);
    // Leaves the cursor on row 1 behind the text, so a report or *Break* has to begin a new line
    // first and appears on row 2.
    console.text().print_text("INPUT");
  }
  // Rows count from 1 here, as the cursor's do, while screen_text is indexed from 0: row(2) reads
  // element 1.
  std::string row(int r) const { return screen_text(screen)[std::size_t(r - 1)]; }

  // Declaration order is construction order: run_time is built from screen and fake.machine, and
  // console is a reference got from run_time, so each must come after what it uses.
  testing::FakeMachine fake{""};
  Screen screen;
  RunTime run_time;
  Console& console;
  std::uint8_t start_up_mode = 0;  // the text mode that start-up chose
};

// Each entry is a statement's start position and its number, and {0, 0} ends the table. The lookup
// takes the greatest start strictly below the position, so 33 gives 220 and 16 gives nothing.
constexpr StatementEntry small_table[] = {{16, 10}, {32, 220}, {48, 230}, {0, 0}};

TEST_F(Ending, ReportNamesTheStatementAndKeepsTheGraphicsScreen) {
  RunEnd end = run_time.report_and_end(error_code::overflow, 33, small_table);
  EXPECT_EQ(end.kind, RunEnd::Kind::error);
  EXPECT_EQ(end.exit_status, 3);
  EXPECT_EQ(end.report, "Overflow in line 220");
  EXPECT_EQ(row(1), "INPUT");
  EXPECT_EQ(row(2), "Overflow in line 220");
  // Its own new line, then termination's.
  EXPECT_EQ(console.state().cursor.row, 4);
  EXPECT_EQ(console.state().cursor.column, 1);
  EXPECT_EQ(screen.state.adapter_mode, video_mode::two_colour);
  ASSERT_FALSE(fake.display.shown.empty());
  EXPECT_EQ(fake.display.shown.back().moment, ShowMoment::end);
  EXPECT_EQ(fake.display.shown.back().frame, screen.memory);
}

TEST_F(Ending, UnknownCodeAndPositionWithoutStatement) {
  // 200 has no message of its own, and 16 is not above the first start, so both halves of the
  // report fall back to their substitutes.
  RunEnd end = run_time.report_and_end(200, 16, small_table);
  EXPECT_EQ(end.kind, RunEnd::Kind::no_line_number);
  EXPECT_EQ(end.exit_status, 4);
  EXPECT_EQ(end.report, "Unprintable error in line Internal Error - No Line Number");
  EXPECT_EQ(row(2), "Unprintable error in line Internal Error - No Line Number");
  // The report's new line only: the end comes at once.
  EXPECT_EQ(console.state().cursor.row, 3);
  EXPECT_EQ(screen.state.adapter_mode, video_mode::two_colour);
}

TEST_F(Ending, BreakShowsTheScreenFirstThenWritesBreakAndEnds) {
  // A copy, because the break writes to the screen memory afterwards.
  Frame before = screen.memory;
  try {
    run_time.break_action();
    // break_action has to leave by throwing ProgramEnded, which carries the RunEnd; a plain return
    // fails the test here.
    FAIL() << "the break action came back";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.end.kind, RunEnd::Kind::break_key);
    EXPECT_EQ(ended.end.exit_status, 0);
    EXPECT_EQ(ended.end.report, "");
  }
  ASSERT_EQ(fake.display.shown.size(), 2u);
  EXPECT_EQ(fake.display.shown[0].moment, ShowMoment::before_break);
  EXPECT_EQ(fake.display.shown[0].frame, before);
  EXPECT_EQ(fake.display.shown[1].moment, ShowMoment::end);
  EXPECT_EQ(row(1), "INPUT");
  EXPECT_EQ(row(2), "*Break*");
  EXPECT_EQ(console.state().cursor.row, 3);
  EXPECT_EQ(screen.state.adapter_mode, video_mode::two_colour);
}

TEST_F(Ending, NormalEndRestoresTheStartUpTextMode) {
  // Unlike the error and break endings, which stay in the two-colour mode, this one goes back to
  // text and homes the cursor.
  RunEnd end = run_time.end_of_program();
  EXPECT_EQ(end.kind, RunEnd::Kind::normal);
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(screen.state.adapter_mode, start_up_mode);
  EXPECT_EQ(screen.state.bits_per_pixel, 0);
  EXPECT_EQ(console.state().cursor.row, 1);
  EXPECT_EQ(console.state().cursor.column, 1);
}

TEST(StartUp, TextModeBlankScreenCursorHomeNothingPending) {
  testing::FakeMachine fake{""};
  Screen screen;
  // Screen, cursor, break flag and return stack are all disturbed first, so that the checks after
  // start_up cannot pass merely on values left from construction.
  screen.state.adapter_mode = video_mode::two_colour;
  screen.memory.fill(0xFF);
  RunTime run_time(screen, fake.machine);
  Console& console = run_time.console();
  console.state().cursor = {5, 9};
  console.state().break_flag = 0xFF;
  run_time.return_stack().call(1);
  run_time.start_up();
  EXPECT_EQ(screen.state.bits_per_pixel, 0);
  EXPECT_NE(screen.state.adapter_mode, video_mode::two_colour);
  EXPECT_EQ(screen.state.text_columns, 80);
  EXPECT_EQ(console.state().cursor.row, 1);
  EXPECT_EQ(console.state().cursor.column, 1);
  EXPECT_EQ(console.state().break_flag, 0);
  EXPECT_EQ(console.state().legend_shown, 0);
  EXPECT_EQ(run_time.return_stack().depth(), 0);
  for (const auto& r : screen_text(screen)) EXPECT_EQ(r, "");
}

}  // namespace
}  // namespace wf
