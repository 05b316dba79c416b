// SPDX-License-Identifier: MIT
// The error messages, the statement-number lookup and the return stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "errors/error_messages.hpp"
#include "errors/return_stack.hpp"
#include "errors/run_time_error.hpp"
#include "errors/statement_numbers.hpp"
#include "raised_error.hpp"

namespace wf {
namespace {

using testing::error_of;

// The messages written out here again on purpose, apart from the table the run-time reads: a
// slip in one of the two shows as a difference.
TEST(ErrorMessages, EveryCodeHasItsMessageAndTheRestAreUnprintable) {
  struct Case {
    // Held as int so that a failure prints the number; a std::uint8_t would be streamed as a
    // character.
    int code;
    std::string_view message;
  };
  // The unprintable cases take codes below the first message, in gaps such as 8 and 56, just past
  // the last message at 73, and the largest a byte holds, 255.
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

// The search has to go on to the zero start, since a larger start may come before a smaller one:
// for 95 the entry at 96 is passed over and the later one at 80 gives 60. For 49 both entries at
// 48 qualify, and the later gives 40.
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
    // A lookup that finds nothing becomes -1, so one comparison covers both outcomes.
    EXPECT_EQ(n ? int(*n) : -1, c.number) << "position " << c.position;
  }
}

TEST(ReturnStack, NewestFirstRoomFor190AndErrorsLeaveItUnchanged) {
  ReturnStack stack;
  // Tried on an empty stack: the depth must stay 0 rather than go below it.
  EXPECT_EQ(error_of([&] { stack.return_from(); }), error_code::return_without_gosub);
  EXPECT_EQ(stack.depth(), 0);
  // Pushes 1 to 190, so each value tells its depth when it is popped.
  for (int i = 1; i <= ReturnStack::capacity; ++i) stack.call(std::uint16_t(i));
  EXPECT_EQ(stack.depth(), 190);
  // The refused 999 must not be stored: the loop below expects 190 first, which fails if the
  // refused call replaced or covered the top.
  EXPECT_EQ(error_of([&] { stack.call(999); }), error_code::out_of_memory);
  EXPECT_EQ(stack.depth(), 190);
  for (int i = ReturnStack::capacity; i >= 1; --i) EXPECT_EQ(stack.return_from(), i);
  EXPECT_EQ(error_of([&] { stack.return_from(); }), error_code::return_without_gosub);
  stack.call(7);
  // With 7 still on the stack, reset has to discard it; otherwise the next return would give 7
  // instead of the error.
  stack.reset();
  EXPECT_EQ(error_of([&] { stack.return_from(); }), error_code::return_without_gosub);
}

}  // namespace
}  // namespace wf
