// SPDX-License-Identifier: MIT
// The error messages, the statement-number lookup and the return stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "errors/error_messages.hpp"
#include "errors/return_stack.hpp"
#include "errors/run_time_error.hpp"
#include "errors/statement_numbers.hpp"
#include "raised_error.hpp"

namespace wf {
namespace {

using testing::error_of;

// The messages of the codes the services raise, as reports show them; for every code, a
// message of its own that fits a report's row, or "Unprintable error".
TEST(ErrorMessages, RaisedCodesSayTheirMessageAndEveryCodeHasOneThatFitsARow) {
  namespace code = error_code;
  const struct {
    std::uint8_t code;
    std::string_view message;
  } raised[] = {
      {code::syntax_error, "Syntax error"},
      {code::return_without_gosub, "RETURN without GOSUB"},
      {code::out_of_data, "Out of DATA"},
      {code::illegal_function_call, "Illegal function call"},
      {code::overflow, "Overflow"},
      {code::out_of_memory, "Out of memory"},
      {code::subscript_out_of_range, "Subscript out of range"},
      {code::division_by_zero, "Division by zero"},
  };
  for (const auto& c : raised) EXPECT_EQ(error_message(c.code), c.message) << int(c.code);

  constexpr std::string_view unprintable = "Unprintable error";
  std::set<std::string_view> seen;
  for (int c = 0; c < 256; ++c) {
    const std::string_view m = error_message(std::uint8_t(c));
    if (m == unprintable) continue;
    // "MESSAGE in line 65535" on one 80-column row; printable, and no two codes alike.
    EXPECT_FALSE(m.empty()) << c;
    EXPECT_LE(m.size() + std::string_view(" in line 65535").size(), 80u) << c;
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](char ch) { return ch >= ' ' && ch <= '~'; }))
        << c;
    EXPECT_TRUE(seen.insert(m).second) << "code " << c << " says what another says: " << m;
  }
  // Codes that have no message of their own: below the first, between them, past the last.
  for (int c : {0, 1, 8, 10, 12, 56, 73, 100, 255})
    EXPECT_EQ(error_message(std::uint8_t(c)), unprintable) << c;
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
