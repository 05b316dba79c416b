// SPDX-License-Identifier: MIT
// Run-time control: the error messages, the statement-number lookup, the return stack, and the
// texts and screen states with which a run ends.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.hpp"
#include "control/run_time.hpp"
#include "errors/error_messages.hpp"
#include "errors/return_stack.hpp"
#include "errors/run_time_error.hpp"
#include "errors/statement_numbers.hpp"
#include "graphics/screen.hpp"
#include "graphics/text_cells.hpp"
#include "test_rig.hpp"

namespace wf {
namespace {

using testing::error_of;

TEST(ErrorMessages, EveryCodeHasItsMessageAndTheRestAreUnprintable) {
  struct Case {
    int code;
    std::string_view message;
  };
  const Case cases[] = {
      {2, "Syntax error"},
      {3, "RETURN without GOSUB"},
      {4, "Out of DATA"},
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {16, "String formula too complex"},
      {19, "No RESUME"},
      {20, "RESUME without error"},
      {24, "Device Timeout"},
      {25, "Device Fault"},
      {27, "Out of Paper"},
      {50, "FIELD overflow"},
      {51, "Internal error"},
      {52, "Bad file number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O Error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end"},
      {63, "Bad record number"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device Unavailable"},
      {69, "Communication buffer overflow"},
      {70, "Disk Write Protect"},
      {71, "Disk not Ready"},
      {72, "Disk Media Error"},
      {0, "Unprintable error"},
      {1, "Unprintable error"},
      {8, "Unprintable error"},
      {10, "Unprintable error"},
      {12, "Unprintable error"},
      {56, "Unprintable error"},
      {73, "Unprintable error"},
      {255, "Unprintable error"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error_message(std::uint8_t(c.code)), c.message) << "code " << c.code;
}

TEST(StatementNumbers, GreatestStartStrictlyBelowAndLastOfEqualStartsWins) {
  // Unsorted, with a shared start (30 and 40 at 48) and entries after the zero end.
  const StatementEntry table[] = {{16, 10}, {32, 20}, {48, 30}, {48, 40},  {96, 390},
                                  {64, 50}, {80, 60}, {0, 0},   {200, 999}};
  struct Case {
    std::uint16_t position;
    int number;  // -1: none
  };
  const Case cases[] = {
      {0, -1},  {15, -1}, {16, -1},  // nothing strictly below
      {17, 10}, {32, 10}, {33, 20},  {49, 40},   {63, 40},
      {65, 50}, {95, 60}, {97, 390}, {250, 390},  // entries after the end are not read
  };
  for (const auto& c : cases) {
    auto n = find_statement_number(table, c.position);
    EXPECT_EQ(n ? int(*n) : -1, c.number) << "position " << c.position;
  }
}

TEST(ReturnStack, NewestFirstRoomFor190AndErrorsLeaveItUnchanged) {
  ReturnStack stack;
  EXPECT_EQ(error_of([&] { stack.return_from(); }), error_code::return_without_gosub);
  EXPECT_EQ(stack.depth(), 0);
  for (int i = 1; i <= ReturnStack::capacity; ++i) stack.call(std::uint16_t(i));
  EXPECT_EQ(stack.depth(), 190);
  EXPECT_EQ(error_of([&] { stack.call(999); }), error_code::out_of_memory);
  EXPECT_EQ(stack.depth(), 190);
  for (int i = ReturnStack::capacity; i >= 1; --i) EXPECT_EQ(stack.return_from(), i);
  EXPECT_EQ(error_of([&] { stack.return_from(); }), error_code::return_without_gosub);
  stack.call(7);
  stack.reset();
  EXPECT_EQ(error_of([&] { stack.return_from(); }), error_code::return_without_gosub);
}

// A run-time control with its console on a fake machine, the screen in the two-colour mode
// with the cursor on row 1 (as at the prompt).
class Ending : public ::testing::Test {
 protected:
  Ending() : run_time(screen, fake.machine), console(run_time.console()) {
    run_time.start_up();
    start_up_mode = screen.state.adapter_mode;
    select_screen_mode(screen, console.state().cursor, 2);
    console.text().print_text("INPUT");
  }
  std::string row(int r) const { return screen_text(screen)[std::size_t(r - 1)]; }

  testing::FakeMachine fake{""};
  Screen screen;
  RunTime run_time;
  Console& console;
  std::uint8_t start_up_mode = 0;  // the text mode that start-up chose
};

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
  Frame before = screen.memory;
  try {
    run_time.break_action();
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
