// SPDX-License-Identifier: MIT
// Number input: the prompt, the items of a typed line, the redo rule and the "Overflow" line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_rig.hpp"

namespace wf {
namespace {

using testing::ConsoleRig;

constexpr const char* prompt = "INPUT  ANY 3 ANGLES (X,Y,Z)";
// With flags 0 read_numbers puts "? " after the prompt, so each expected row that holds a prompt
// starts with this text.
const std::string P = std::string(prompt) + "? ";

Single value(int n) { return Single::from_integer(n); }

// For an accepted line values holds the three expected results. For a refused line it stays empty,
// because the result then comes from the "1,2,3" typed next.
struct LineCase {
  const char* name;
  std::string first_line;  // typed first; "1,2,3" follows when it is refused
  bool accepted;
  std::vector<Single> values;  // when accepted
  bool overflow = false;       // refused with the "Overflow" line
  // GoogleTest finds this friend by argument lookup and prints the case's name in its messages
  // instead of the bytes of the struct.
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class ReadNumbersTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadNumbersTest, AcceptsExactlyThreeItemsAndAsksAgainOtherwise) {
  const LineCase& c = GetParam();
  ConsoleRig rig;
  // Both lines are queued before the read starts. An accepted first line leaves the second in the
  // queue, and a refused one makes it the answer to the repeated prompt.
  rig.keyboard.type(c.first_line + "\n1,2,3\n");
  const std::vector<Single> got = rig.console.numbers().read_numbers(prompt, 0, 3);
  const auto rows = rig.text();
  if (c.accepted) {
    EXPECT_EQ(got, c.values);
    // Typed blanks at the end, as in "  10 , 20 ,30  ", can't be told from empty cells in the row
    // text, so the expected row is trimmed too.
    EXPECT_EQ(rows[0], testing::trimmed(P + c.first_line));
    EXPECT_EQ(rows[1], "");
    // Five characters of "1,2,3" and its line end make the 6 events still queued.
    EXPECT_EQ(rig.keyboard.events.size(), 6u) << "the second line was not read";
    EXPECT_EQ(rig.cursor().row, 2);
    EXPECT_EQ(rig.cursor().column, 1);
    return;
  }
  EXPECT_EQ(got, (std::vector{value(1), value(2), value(3)}));
  std::vector<std::string> expected{testing::trimmed(P + c.first_line)};
  if (c.overflow) expected.push_back("Overflow");
  expected.push_back("?Redo from start");
  expected.push_back(P + "1,2,3");
  expected.push_back("");
  for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(rows[r], expected[r]) << r;
  // The last expected entry is the empty row where the cursor stands, so the number of entries
  // equals its row: 4 after a plain refusal, 5 when "Overflow" adds a row.
  EXPECT_EQ(rig.cursor().row, int(expected.size()));
  EXPECT_EQ(rig.cursor().column, 1);
}

// Commas alone decide the item count, and an empty item reads as 0: ",," has three items and
// passes, while the empty line has one and is refused. Blanks around an item are ignored. The
// typed .5 is no whole number, so its expected Single is built from its parts. Both overflow cases
// hold three items, so it is the size of 1E39 that refuses them, in the first or the last place.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadNumbersTest,
    ::testing::Values(
        LineCase{"one_two_three", "1,2,3", true, {value(1), value(2), value(3)}},
        LineCase{"blanks_around_items", "  10 , 20 ,30  ", true, {value(10), value(20), value(30)}},
        LineCase{"negative_and_fraction",
                 "-4,.5,1E2",
                 true,
                 {value(-4), Single::from_parts(false, 0x800000, 128), value(100)}},
        LineCase{"two_commas", ",,", true, {value(0), value(0), value(0)}},
        LineCase{"empty_middle", "5,,7", true, {value(5), value(0), value(7)}},
        LineCase{"final_comma", "1,2,", true, {value(1), value(2), value(0)}},
        LineCase{"empty", "", false, {}}, LineCase{"too_few", "1,2", false, {}},
        LineCase{"too_many", "1,2,3,4", false, {}},
        LineCase{"blanks_inside_a_number", "1 2 3", false, {}},
        LineCase{"letters", "A,B,C", false, {}}, LineCase{"quotes", "\"1\",2,3", false, {}},
        LineCase{"quote_after", "1,2,3\"", false, {}},
        LineCase{"overflow_first", "1E39,0,0", false, {}, true},
        LineCase{"overflow_last", "0,0,-1E39", false, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the new line the cursor stays just behind the typed text: "AB? 7" fills five columns and
// leaves it at column 6, "AB7" leaves it at column 4.
TEST(ReadNumbers, FlagsDropTheQuestionMarkAndTheNewLine) {
  struct FlagCase {
    unsigned flags;
    const char* row1;
    int row_after, column_after;
  };
  const FlagCase cases[] = {
      {0, "AB? 7", 2, 1},
      {read_flag::no_question_mark, "AB7", 2, 1},
      {read_flag::no_new_line, "AB? 7", 1, 6},
      {read_flag::no_new_line | read_flag::no_question_mark, "AB7", 1, 4},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.flags);
    ConsoleRig rig;
    rig.keyboard.type("7\n");
    EXPECT_EQ(rig.console.numbers().read_numbers("AB", c.flags, 1), std::vector{value(7)});
    EXPECT_EQ(rig.row_text(1), c.row1);
    EXPECT_EQ(rig.cursor().row, c.row_after);
    EXPECT_EQ(rig.cursor().column, c.column_after);
  }
}

// Refused lines move the prompt down to row 24, and then every new line scrolls rows 1 to 24;
// row 25 keeps its pixels.
TEST(ReadNumbers, RedoLinesScrollTheScreen) {
  ConsoleRig rig;
  // Pixel rows 192 to 199 are text row 25. A pattern other than zero shows whether a scroll moves
  // or blanks them.
  for (int y = 192; y < 200; ++y) {
    for (std::size_t b = 0; b < row_bytes; ++b) rig.screen.memory[row_offset(y) + b] = 0x5A;
  }
  const Frame before = rig.screen.memory;
  std::string script;
  for (int k = 0; k < 13; ++k) script += "x\n";
  rig.keyboard.type(script + "4,5,6\n");
  EXPECT_EQ(rig.console.numbers().read_numbers(prompt, 0, 3),
            (std::vector{value(4), value(5), value(6)}));
  const auto rows = rig.text();
  // 13 refused lines of two rows each and the accepted line: the first four rows scrolled off.
  for (std::size_t r = 0; r < 22; r += 2) {
    // Thirteen refusals and the accepted line write 27 rows and the cursor goes to a 28th, so four
    // are lost. Four is even, so prompts stay on the even indexes, and 11 whole pairs fill indexes
    // 0 to 21.
    EXPECT_EQ(rows[r], P + "x") << r;
    EXPECT_EQ(rows[r + 1], "?Redo from start") << r;
  }
  EXPECT_EQ(rows[22], P + "4,5,6");
  EXPECT_EQ(rows[23], "");
  EXPECT_EQ(rig.cursor().row, 24);
  EXPECT_EQ(rig.cursor().column, 1);
  for (int y = 192; y < 200; ++y) {
    for (std::size_t b = 0; b < row_bytes; ++b) {
      ASSERT_EQ(rig.screen.memory[row_offset(y) + b], before[row_offset(y) + b]) << y;
    }
  }
}

TEST(ReadNumbers, TheBreakKeyEndsTheInput) {
  ConsoleRig rig;
  // The refused "x" uses rows 1 and 2, so the second prompt is on row 3. The break arrives before
  // a line end, and the characters typed so far stay on the screen.
  rig.keyboard.type("x\n1,2{Break}");
  EXPECT_THROW(rig.console.numbers().read_numbers(prompt, 0, 3), testing::BreakReached);
  EXPECT_EQ(rig.row_text(3), P + "1,2");
}

}  // namespace
}  // namespace wf
