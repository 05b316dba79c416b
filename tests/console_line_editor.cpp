// The line editor: its keys, insert and overwrite, wrapping and scrolling of the echo, the
// length limit, the refused keys, the cursor shown while waiting, and the break key.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/font.hpp"
#include "test_rig.hpp"

namespace wf {
namespace {

using testing::cell_pixels;
using testing::ConsoleRig;

// Types scripted keys into the line editor and compares what it returns, echoes and sounds with
// expected values. A table of cases feeds one parameterised test, which prints a lead text, queues
// the keys, calls edit_line and then inspects the rig; separate tests cover the length limit, the
// frames shown while waiting, the break action and single key reads. Keys must be queued before
// edit_line, because the call runs until Enter or until the break action throws. Each case gets a
// rig of its own, so the cursor, the screen and the recorded tones start afresh.
constexpr const char* prompt = "INPUT  ANY 3 ANGLES (X,Y,Z)? ";  // leaves the cursor in column 30

// Takes exactly `length` bytes instead of stopping at a zero byte; codes such as 1 and 7 stay in
// the string.
std::string line_of(const TypedLine& line) {
  return std::string(reinterpret_cast<const char*>(line.buffer.data()), line.length);
}

// The cases fill this struct by position, so a field moved or inserted here shifts the values of
// all of them. Only `bells` has a default and may be left out.
struct EditCase {
  const char* name;
  // The cases use row 1, or row 24 where the echo has to scroll.
  int start_row;
  // Sets the column where typing begins: the 29 characters of the prompt give column 30, "1234567"
  // gives column 8 and an empty lead gives column 1.
  const char* lead;                               // printed before the line is edited
  std::string script;                             // the keys typed, ending with Enter
  std::string line;                               // the line returned
  // Rows count from 1. A row that is not listed is not checked.
  std::vector<std::pair<int, std::string>> rows;  // text rows afterwards
  // Enter does not move the cursor to the line's end: "1,2,3" followed by two Lefts ends in column
  // 33, not 35.
  int row_after, column_after;                    // the cursor after Enter
  // The number of refused keys; the test expects one high and one low tone for each.
  int error_tones;
  int bells = 0;
  // GoogleTest calls this to print the parameter, so a failure shows the case's name and not the
  // bytes of the struct.
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

// Needs no members: TestWithParam supplies GetParam, and the test builds its own rig.
class EditLineTest : public ::testing::TestWithParam<EditCase> {};

// Runs once for each entry of the table. The checks are EXPECTs, so a failing case reports all its
// differences and not only the first.
TEST_P(EditLineTest, ReturnsTheLineAndLeavesTheScreenAsTyped) {
  const EditCase& c = GetParam();
  ConsoleRig rig;
  // The row is chosen before the lead is printed, so the prompt and the start of the line share
  // it.
  rig.put_cursor(c.start_row, 1);
  rig.console.text().print_text(c.lead);
  rig.keyboard.type(c.script);

  // Consumes the queue up to Enter. A script without Enter would run out of keys, which acts as a
  // break and throws instead of returning a line.
  const TypedLine line = rig.console.editor().edit_line();

  EXPECT_EQ(line_of(line), c.line);
  // A zero byte follows the text and is not counted in `length`.
  EXPECT_EQ(line.buffer[line.length], 0);
  EXPECT_TRUE(rig.keyboard.events.empty()) << "Enter ends the line";
  // The expected text is trimmed because a row reads back without trailing blanks; in the empty
  // case even the blank that ends the prompt is lost.
  for (const auto& [row, text] : c.rows)
    EXPECT_EQ(rig.row_text(row), testing::trimmed(text)) << "row " << row;
  EXPECT_EQ(rig.cursor().row, c.row_after);
  EXPECT_EQ(rig.cursor().column, c.column_after);
  // Tones are told apart by pitch and length together. Each comparison below adds 1 when it holds;
  // a tone that matches none of the three is not counted.
  int highs = 0, lows = 0, bells = 0;
  for (const auto& tone : rig.speaker.tones()) {
    highs += tone == testing::error_high;
    lows += tone == testing::error_low;
    bells += tone == testing::bell_tone;
  }
  // High and low tones are compared separately, so a refusal that sounded only half of its pair
  // would fail.
  EXPECT_EQ(highs, c.error_tones);
  EXPECT_EQ(lows, c.error_tones);
  EXPECT_EQ(bells, c.bells);
}

// The prompt as a std::string, so that + can join it to the echoed text; two character pointers
// cannot be added.
const std::string P = prompt;
// Typed from column 30, 50 characters end in column 79 and leave one free cell, 51 fill the row to
// column 80, and 60 put 51 on the first row and 9 on the next.
const std::string x50(50, 'x'), x51(51, 'x'), x60(60, 'x');

// Tab goes to the next column divisible by 8: it stores 2 spaces from column 30, 8 from column 8
// and 7 from column 1. Ctrl+G takes a byte of the line but no cell, so the 5 after it stands in
// column 30. In the last case Z is inserted in column 75 of row 24; the text scrolls to row 23 and
// the cursor returns to column 76 there. The lambda makes each name part of a test name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLineTest,
    ::testing::Values(
        EditCase{"plain", 1, prompt, "1,2,3\n", "1,2,3", {{1, P + "1,2,3"}}, 1, 35, 0},
        EditCase{"empty", 1, prompt, "\n", "", {{1, P}}, 1, 30, 0},
        EditCase{"enter_with_cursor_moved_back",
                 1,
                 prompt,
                 "1,2,3{Left}{Left}\n",
                 "1,2,3",
                 {{1, P + "1,2,3"}},
                 1,
                 33,
                 0},
        EditCase{"wrap_past_column_80",
                 1,
                 prompt,
                 x60 + "\n",
                 x60,
                 {{1, P + x51}, {2, std::string(9, 'x')}},
                 2,
                 10,
                 0},
        EditCase{"escape_after_wrapped_line",
                 1,
                 prompt,
                 x60 + "{Esc}7\n",
                 "7",
                 {{1, P + "7"}, {2, ""}},
                 1,
                 31,
                 0},
        EditCase{
            "left_at_start_changes_nothing", 1, prompt, "{Left}5\n", "5", {{1, P + "5"}}, 1, 31, 0},
        EditCase{"right_at_end_changes_nothing",
                 1,
                 prompt,
                 "5{Right}6\n",
                 "56",
                 {{1, P + "56"}},
                 1,
                 32,
                 0},
        EditCase{"backspace_at_start_changes_nothing",
                 1,
                 prompt,
                 "{Bksp}5\n",
                 "5",
                 {{1, P + "5"}},
                 1,
                 31,
                 0},
        EditCase{"delete_at_end_changes_nothing",
                 1,
                 prompt,
                 "5{Del}6\n",
                 "56",
                 {{1, P + "56"}},
                 1,
                 32,
                 0},
        EditCase{"backspace_in_the_middle",
                 1,
                 prompt,
                 "123{Left}{Bksp}\n",
                 "13",
                 {{1, P + "13"}},
                 1,
                 31,
                 0},
        EditCase{"backspace_at_the_end",
                 1,
                 prompt,
                 "123{Bksp}{Bksp}4\n",
                 "14",
                 {{1, P + "14"}},
                 1,
                 32,
                 0},
        EditCase{"delete_in_the_middle",
                 1,
                 prompt,
                 "123{Left}{Left}{Del}\n",
                 "13",
                 {{1, P + "13"}},
                 1,
                 31,
                 0},
        EditCase{"overwrite", 1, prompt, "123{Left}{Left}9\n", "193", {{1, P + "193"}}, 1, 32, 0},
        EditCase{"overwrite_past_the_end_grows",
                 1,
                 prompt,
                 "12{Left}345\n",
                 "1345",
                 {{1, P + "1345"}},
                 1,
                 34,
                 0},
        EditCase{
            "insert", 1, prompt, "123{Left}{Left}{Ins}9\n", "1923", {{1, P + "1923"}}, 1, 32, 0},
        EditCase{"insert_twice",
                 1,
                 prompt,
                 "123{Left}{Left}{Ins}98\n",
                 "19823",
                 {{1, P + "19823"}},
                 1,
                 33,
                 0},
        EditCase{"insert_at_the_end_appends",
                 1,
                 prompt,
                 "12{Ins}3\n",
                 "123",
                 {{1, P + "123"}},
                 1,
                 33,
                 0},
        EditCase{"insert_toggles_back",
                 1,
                 prompt,
                 "12{Left}{Ins}{Ins}9\n",
                 "19",
                 {{1, P + "19"}},
                 1,
                 32,
                 0},
        EditCase{"ctrl_r_is_insert",
                 1,
                 prompt,
                 "12{Left}{Ctrl+R}9\n",
                 "192",
                 {{1, P + "192"}},
                 1,
                 32,
                 0},
        EditCase{"moving_ends_insert_mode",
                 1,
                 prompt,
                 "123{Left}{Ins}{Left}{Right}{Left}9\n",
                 "193",
                 {{1, P + "193"}},
                 1,
                 32,
                 0},
        EditCase{"refused_key_keeps_insert_mode",
                 1,
                 prompt,
                 "12{Left}{Ins}{Up}9\n",
                 "192",
                 {{1, P + "192"}},
                 1,
                 32,
                 1},
        EditCase{"end", 1, prompt, "123{Left}{Left}{End}4\n", "1234", {{1, P + "1234"}}, 1, 34, 0},
        EditCase{"ctrl_n_is_end",
                 1,
                 prompt,
                 "123{Left}{Left}{Ctrl+N}4\n",
                 "1234",
                 {{1, P + "1234"}},
                 1,
                 34,
                 0},
        EditCase{"ctrl_end_erases_to_the_end",
                 1,
                 prompt,
                 "12345{Left}{Left}{Left}{Ctrl+End}9\n",
                 "129",
                 {{1, P + "129"}},
                 1,
                 33,
                 0},
        EditCase{"ctrl_e_erases_to_the_end",
                 1,
                 prompt,
                 "12345{Left}{Left}{Ctrl+E}\n",
                 "123",
                 {{1, P + "123"}},
                 1,
                 33,
                 0},
        EditCase{"refused_keys",
                 1,
                 prompt,
                 "1{Up}{Down}{Home}{Ctrl+Home}{Ctrl+Left}{Ctrl+Right}{F1}{F10}{PgUp}{PgDn}"
                 "{Ctrl+F}{Ctrl+B}{Ctrl+K}{Ctrl+L}{Ctrl+J}2\n",
                 "12",
                 {{1, P + "12"}},
                 1,
                 32,
                 15},
        EditCase{"ctrl_pgdn_types_code_1",
                 1,
                 prompt,
                 "{Ctrl+PgDn}5\n",
                 "\x01"
                 "5",
                 {{1, P + "#5"}},
                 1,
                 32,
                 0},
        EditCase{"ctrl_g_is_stored_and_rings",
                 1,
                 prompt,
                 "{Ctrl+G}5\n",
                 "\x07"
                 "5",
                 {{1, P + "5"}},
                 1,
                 31,
                 0,
                 1},
        EditCase{"tab_at_column_30", 1, prompt, "{Tab}5\n", "  5", {{1, P + "  5"}}, 1, 33, 0},
        EditCase{"tab_at_column_8",
                 1,
                 "1234567",
                 "{Tab}5\n",
                 "        5",
                 {{1, "1234567        5"}},
                 1,
                 17,
                 0},
        EditCase{"tab_at_column_1", 1, "", "{Tab}5\n", "       5", {{1, "       5"}}, 1, 9, 0},
        EditCase{"tab_inserts_in_insert_mode",
                 1,
                 "",
                 "ab{Left}{Ins}{Tab}\n",
                 "a      b",
                 {{1, "a      b"}},
                 1,
                 8,
                 0},
        EditCase{"backspace_across_a_wrap_moves_the_line_end_back",
                 1,
                 prompt,
                 x51 + "{Bksp}{Left}{End}Q\n",
                 x50 + "Q",
                 {{1, P + x50 + "Q"}, {2, ""}},
                 2,
                 1,
                 0},
        EditCase{"left_and_right_across_a_wrap",
                 1,
                 prompt,
                 x51 + "{Left}{Left}{Right}Q\n",
                 x50 + "Q",
                 {{1, P + x50 + "Q"}},
                 2,
                 1,
                 0},
        // The echo scrolls rows 1 to 24; the line's start moves up with it.
        EditCase{"escape_after_a_scroll",
                 24,
                 prompt,
                 x60 + "{Esc}7\n",
                 "7",
                 {{23, P + "7"}, {24, ""}},
                 23,
                 31,
                 0},
        EditCase{"insert_that_scrolls_comes_back_to_its_cell",
                 24,
                 prompt,
                 x50 + "{Left}{Left}{Left}{Left}{Left}{Ins}Z{End}W\n",
                 std::string(45, 'x') + "Z" + std::string(5, 'x') + "W",
                 {{23, P + std::string(45, 'x') + "Z" + std::string(5, 'x')}, {24, "W"}},
                 24,
                 2,
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit: 255 characters; the 256th, and a Tab that would bring the length to 255, are
// refused with the error tone and change nothing.
struct LimitCase {
  // Also decides what Tab needs: 246 characters fill three rows and 6 cells, so the cursor is in
  // column 7 and Tab adds one space; after 247 it is in column 8 and Tab would add 8, giving 255.
  std::size_t typed;  // characters typed from column 1 first
  // Typed after the run of x; the test adds Enter.
  const char* keys;
  std::size_t length;  // of the returned line
  int error_tones;
  // With Left and Insert the x stays last whether y is stored or refused, so there the length and
  // the tones decide.
  char last;  // the line's last character
};

// Typing at the end, inserting and Tab are each tried on both sides of the limit: once where the
// key still fits, and once with one more character before it.
TEST(EditLine, TakesAtMost255Characters) {
  const LimitCase cases[] = {
      {254, "y", 255, 0, 'y'},
      {255, "y", 255, 1, 'x'},
      {254, "{Left}{Ins}y", 255, 0, 'x'},
      {255, "{Left}{Ins}y", 255, 1, 'x'},
      {246, "{Tab}", 247, 0, ' '},
      {247, "{Tab}", 247, 1, 'x'},
  };
  for (const LimitCase& c : cases) {
    // Names the failing case by its count and keys, such as 247{Tab}.
    SCOPED_TRACE(std::to_string(c.typed) + c.keys);
    ConsoleRig rig;
    rig.keyboard.type(std::string(c.typed, 'x') + c.keys + "\n");
    const TypedLine line = rig.console.editor().edit_line();
    EXPECT_EQ(line.length, c.length);
    EXPECT_EQ(line.buffer[line.length - 1], c.last);
    // For a full line this is index 255, so the buffer must hold 256 bytes.
    EXPECT_EQ(line.buffer[line.length], 0);
    const auto tones = rig.speaker.tones();
    // Checks the total: two tones for a refused key, and none at all for an accepted one.
    EXPECT_EQ(tones.size(), std::size_t(2 * c.error_tones));
  }
}

// The first key of a line is awaited on a frame without the cursor; every wait shows the cell at
// the cursor inverted (whole cell, or pixel rows 4 to 7 in insert mode); the screen keeps no
// trace of it afterwards.
TEST(EditLine, ShowsTheCursorByInvertingItsCellWhileWaiting) {
  ConsoleRig rig;
  // Has to be set before edit_line, since the frames examined below are gathered while it waits.
  rig.display.keep_key_waits = true;
  // Makes the line start in column 3: C is echoed there and the cursor moves on to column 4.
  rig.console.text().print_text("AB");
  rig.keyboard.type("C{Left}{Ins}\n");
  const TypedLine line = rig.console.editor().edit_line();
  ASSERT_EQ(line_of(line), "C");

  // One line start, then one wait for each of C, Left, Insert and Enter.
  const std::vector<ShowMoment> expected{ShowMoment::line_start, ShowMoment::key_wait,
                                         ShowMoment::key_wait, ShowMoment::key_wait,
                                         ShowMoment::key_wait};
  // An ASSERT, because the indexes 0 to 4 used below mean the right waits only if this sequence
  // holds.
  ASSERT_EQ(rig.display.moments, expected);
  std::vector<Frame> f;
  for (const auto& shown : rig.display.shown) f.push_back(shown.frame);
  // A blank cell with all its pixels inverted.
  const Glyph full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Glyph c_inverted = glyph('C');
  // XOR with 0xFF flips the 8 pixels of a row, so the letter stays readable as a negative.
  for (auto& row : c_inverted) row ^= 0xFF;
  Glyph c_lower = glyph('C');
  for (int r = 4; r < 8; ++r) c_lower[std::size_t(r)] ^= 0xFF;
  EXPECT_EQ(cell_pixels(f[0], 1, 3), Glyph{}) << "no cursor before the first key";
  EXPECT_EQ(cell_pixels(f[1], 1, 3), full) << "waiting for C";
  EXPECT_EQ(cell_pixels(f[2], 1, 4), full) << "waiting for Left";
  EXPECT_EQ(cell_pixels(f[3], 1, 3), c_inverted) << "waiting for Insert";
  EXPECT_EQ(cell_pixels(f[4], 1, 3), c_lower) << "waiting for Enter, in insert mode";
  EXPECT_EQ(rig.row_text(1), "ABC");
  // The last wait drew half a cursor over the letter; leaving the editor must have undone it.
  EXPECT_EQ(cell_pixels(rig.screen.memory, 1, 3), glyph('C'));
  EXPECT_EQ(cell_pixels(rig.screen.memory, 1, 4), Glyph{});
}

// Code 3 from the break key, Ctrl+C, the end of the key input or the break flag: the cursor is
// taken away and the break action ends the run; the typed text stays on the screen.
TEST(EditLine, TheBreakKeyHandsOverToTheBreakAction) {
  // The third script has no Enter, so the keys run out. The fourth breaks in insert mode, where
  // only half of the cell was inverted and has to be restored.
  const char* scripts[] = {"12{Break}99\n", "12{Ctrl+C}99\n", "12", "12{Ins}{Break}99\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    ConsoleRig rig;
    rig.keyboard.type(script);
    // The break action throws in this rig, so the test can see that edit_line was left without
    // returning a line.
    EXPECT_THROW(rig.console.editor().edit_line(), testing::BreakReached);
    // The 99 queued behind a break key must not be echoed.
    EXPECT_EQ(rig.row_text(1), "12");
    EXPECT_EQ(cell_pixels(rig.screen.memory, 1, 3), Glyph{}) << "the cursor is gone";
  }
}

// The keys are queued first, to show that a pending break flag wins over input that is ready.
TEST(EditLine, ABreakFlagSetBeforehandActsWithoutReadingTheKeyboard) {
  ConsoleRig rig;
  rig.keyboard.type("1,2,3\n");
  rig.console.press_break();
  EXPECT_THROW(rig.console.editor().edit_line(), testing::BreakReached);
  EXPECT_EQ(rig.keyboard.waits, 0);
  // If the flag stayed set, the second edit_line below would throw again instead of reading the
  // line.
  EXPECT_EQ(rig.console.state().break_flag, 0);
  // The keys are still waiting for the next line.
  EXPECT_EQ(line_of(rig.console.editor().edit_line()), "1,2,3");
}

// Three keys are queued but four are read. The last read finds nothing left and must still give
// code 3, so a caller ends instead of waiting for ever.
TEST(ReadKey, GivesKeyPairsAndCode3ForBreakAndForTheEndOfInput) {
  ConsoleRig rig;
  rig.keyboard.type("a{Left}{Break}");
  EXPECT_EQ(rig.console.editor().read_key(), (KeyPair{'a', 0x1E}));
  // Left has no character: its code is 0, and the second number alone identifies it.
  EXPECT_EQ(rig.console.editor().read_key(), (KeyPair{0, 0x4B}));
  EXPECT_EQ(rig.console.editor().read_key().code, 3);
  EXPECT_EQ(rig.console.editor().read_key().code, 3);
}

}  // namespace
}  // namespace wf
