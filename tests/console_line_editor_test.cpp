// SPDX-License-Identifier: MIT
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

// The 29 characters leave 51 free cells on an 80-column row, and the tests of wrapping count on
// this: the 51st typed character fills column 80 and sends the cursor to column 1 of the next row.
constexpr const char* prompt = "INPUT  ANY 3 ANGLES (X,Y,Z)? ";  // leaves the cursor in column 30

// Built from the length and not up to a zero byte, so control codes kept in the line, such as 1
// and 7, are compared too.
std::string line_of(const TypedLine& line) {
  return std::string(reinterpret_cast<const char*>(line.buffer.data()), line.length);
}

// A text cell, as row and column.
struct Cell {
  // Plain ints, so that a failed comparison prints numbers and not the characters that byte-sized
  // coordinates would print as.
  int row, column;
  friend bool operator==(const Cell&, const Cell&) = default;
};

Cell cell_of(TextCursor c) { return {c.row, c.column}; }

// Found by the test library when an EXPECT_EQ on two cells fails; without it the message would
// show raw bytes.
std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << "(" << c.row << ", " << c.column << ")";
}

// Text rows by number; every row not named is expected blank.
using Rows = std::vector<std::pair<int, std::string>>;

// Compares the whole screen, so a character left behind on a row that the case does not name fails
// the test as well. Rows count from 1; row 0 would index outside the array.
void expect_rows(const std::array<std::string, text_rows>& text, const Rows& rows) {
  std::array<std::string, text_rows> expected{};
  // The prompt ends in a blank, which cannot be told from an empty cell once it is on the screen,
  // so the expected text loses its trailing blanks too.
  for (const auto& [row, line] : rows) expected[std::size_t(row - 1)] = testing::trimmed(line);
  for (std::size_t r = 0; r < text_rows; ++r) EXPECT_EQ(text[r], expected[r]) << "row " << r + 1;
}

// One run of the editor from a fresh console. The cases name their fields in designated
// initializers, which C++ accepts only in declaration order, so a new field must go where that
// order still holds.
struct EditCase {
  const char* name;
  int start_row = 1;
  const char* lead = prompt;  // printed before the line is edited
  // Without the final Enter the editor would run out of keys, which counts as a break and ends the
  // call by an exception instead of a returned line.
  std::string script;         // the keys typed, ending with Enter
  std::string line;           // the line returned
  Rows rows;                  // text rows afterwards
  Cell cursor;                // the cursor after Enter
  // Counts refused keys, not single tones: one refusal sounds a high tone and a low tone, and the
  // test expects this number of both.
  int error_tones = 0;
  int bells = 0;
  // Makes the test library describe a failing parameter by its name rather than by a dump of its
  // bytes.
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class EditLineTest : public ::testing::TestWithParam<EditCase> {};

// Runs one case from start to end and looks at what is left: the returned bytes, the text, the
// cursor and the tones. The states between the keys are left to the step tests below.
TEST_P(EditLineTest, ReturnsTheLineAndLeavesTheScreenAsTyped) {
  const EditCase& c = GetParam();
  ConsoleRig rig;
  rig.put_cursor(c.start_row, 1);
  // Text printed before the edit is not part of the line, but it decides where the line starts.
  // Escape must come back to that cell, and the width of a Tab depends on its column.
  rig.console.text().print_text(c.lead);
  // All the keys are queued beforehand because edit_line does not return until it has taken Enter.
  rig.keyboard.type(c.script);

  const TypedLine line = rig.console.editor().edit_line();

  EXPECT_EQ(line_of(line), c.line);
  // The byte after the last character must be zero, and it is not counted in the length.
  EXPECT_EQ(line.buffer[line.length], 0);
  EXPECT_TRUE(rig.keyboard.events.empty()) << "Enter ends the line";
  expect_rows(rig.text(), c.rows);
  EXPECT_EQ(cell_of(rig.cursor()), c.cursor);
  int highs = 0, lows = 0, bells = 0;
  // A comparison adds 0 or 1, so this sorts the tones into three counts. The order of the tones is
  // not checked, and a tone that equals none of the three would go unnoticed here.
  for (const auto& tone : rig.speaker.tones()) {
    highs += tone == testing::error_high;
    lows += tone == testing::error_low;
    bells += tone == testing::bell_tone;
  }
  EXPECT_EQ(highs, c.error_tones);
  EXPECT_EQ(lows, c.error_tones);
  EXPECT_EQ(bells, c.bells);
}

// A std::string copy of the prompt, because two C strings cannot be joined with + in the tables
// below.
const std::string P = prompt;
// Lengths chosen around the 51 free cells after the prompt: 50 leaves the cursor on column 80 with
// that cell still empty, 51 fills the row and wraps, and 60 puts 9 characters on the next row.
const std::string x50(50, 'x'), x51(51, 'x'), x60(60, 'x');

// Tab fills with blanks up to the next column divisible by 8 and moves on even from such a column:
// 2 blanks from column 30 to 32, 8 from column 8 to 16, 7 from column 1 to 8. Code 1 takes a cell,
// while code 7 is stored without one, so the cursor then stands one cell less far than the line's
// length suggests. In the last case 50 characters and five Lefts put the cursor on column 75; the
// inserted Z pushes the text to column 80, the screen scrolls, and End leads to row 24, column 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLineTest,
    ::testing::Values(
        EditCase{.name = "plain",
                 .script = "1,2,3\n",
                 .line = "1,2,3",
                 .rows = {{1, P + "1,2,3"}},
                 .cursor = {1, 35}},
        EditCase{.name = "empty", .script = "\n", .line = "", .rows = {{1, P}}, .cursor = {1, 30}},
        EditCase{.name = "enter_with_cursor_moved_back",
                 .script = "1,2,3{Left}{Left}\n",
                 .line = "1,2,3",
                 .rows = {{1, P + "1,2,3"}},
                 .cursor = {1, 33}},
        EditCase{.name = "wrap_past_column_80",
                 .script = x60 + "\n",
                 .line = x60,
                 .rows = {{1, P + x51}, {2, std::string(9, 'x')}},
                 .cursor = {2, 10}},
        EditCase{.name = "escape_after_wrapped_line",
                 .script = x60 + "{Esc}7\n",
                 .line = "7",
                 .rows = {{1, P + "7"}, {2, ""}},
                 .cursor = {1, 31}},
        EditCase{.name = "left_at_start_changes_nothing",
                 .script = "{Left}5\n",
                 .line = "5",
                 .rows = {{1, P + "5"}},
                 .cursor = {1, 31}},
        EditCase{.name = "right_at_end_changes_nothing",
                 .script = "5{Right}6\n",
                 .line = "56",
                 .rows = {{1, P + "56"}},
                 .cursor = {1, 32}},
        EditCase{.name = "backspace_at_start_changes_nothing",
                 .script = "{Bksp}5\n",
                 .line = "5",
                 .rows = {{1, P + "5"}},
                 .cursor = {1, 31}},
        EditCase{.name = "delete_at_end_changes_nothing",
                 .script = "5{Del}6\n",
                 .line = "56",
                 .rows = {{1, P + "56"}},
                 .cursor = {1, 32}},
        EditCase{.name = "backspace_in_the_middle",
                 .script = "123{Left}{Bksp}\n",
                 .line = "13",
                 .rows = {{1, P + "13"}},
                 .cursor = {1, 31}},
        EditCase{.name = "backspace_at_the_end",
                 .script = "123{Bksp}{Bksp}4\n",
                 .line = "14",
                 .rows = {{1, P + "14"}},
                 .cursor = {1, 32}},
        EditCase{.name = "delete_in_the_middle",
                 .script = "123{Left}{Left}{Del}\n",
                 .line = "13",
                 .rows = {{1, P + "13"}},
                 .cursor = {1, 31}},
        EditCase{.name = "overwrite",
                 .script = "123{Left}{Left}9\n",
                 .line = "193",
                 .rows = {{1, P + "193"}},
                 .cursor = {1, 32}},
        EditCase{.name = "overwrite_past_the_end_grows",
                 .script = "12{Left}345\n",
                 .line = "1345",
                 .rows = {{1, P + "1345"}},
                 .cursor = {1, 34}},
        EditCase{.name = "insert",
                 .script = "123{Left}{Left}{Ins}9\n",
                 .line = "1923",
                 .rows = {{1, P + "1923"}},
                 .cursor = {1, 32}},
        EditCase{.name = "insert_twice",
                 .script = "123{Left}{Left}{Ins}98\n",
                 .line = "19823",
                 .rows = {{1, P + "19823"}},
                 .cursor = {1, 33}},
        EditCase{.name = "insert_at_the_end_appends",
                 .script = "12{Ins}3\n",
                 .line = "123",
                 .rows = {{1, P + "123"}},
                 .cursor = {1, 33}},
        EditCase{.name = "insert_toggles_back",
                 .script = "12{Left}{Ins}{Ins}9\n",
                 .line = "19",
                 .rows = {{1, P + "19"}},
                 .cursor = {1, 32}},
        EditCase{.name = "ctrl_r_is_insert",
                 .script = "12{Left}{Ctrl+R}9\n",
                 .line = "192",
                 .rows = {{1, P + "192"}},
                 .cursor = {1, 32}},
        EditCase{.name = "moving_ends_insert_mode",
                 .script = "123{Left}{Ins}{Left}{Right}{Left}9\n",
                 .line = "193",
                 .rows = {{1, P + "193"}},
                 .cursor = {1, 32}},
        EditCase{.name = "refused_key_keeps_insert_mode",
                 .script = "12{Left}{Ins}{Up}9\n",
                 .line = "192",
                 .rows = {{1, P + "192"}},
                 .cursor = {1, 32},
                 .error_tones = 1},
        EditCase{.name = "end",
                 .script = "123{Left}{Left}{End}4\n",
                 .line = "1234",
                 .rows = {{1, P + "1234"}},
                 .cursor = {1, 34}},
        EditCase{.name = "ctrl_n_is_end",
                 .script = "123{Left}{Left}{Ctrl+N}4\n",
                 .line = "1234",
                 .rows = {{1, P + "1234"}},
                 .cursor = {1, 34}},
        EditCase{.name = "ctrl_end_erases_to_the_end",
                 .script = "12345{Left}{Left}{Left}{Ctrl+End}9\n",
                 .line = "129",
                 .rows = {{1, P + "129"}},
                 .cursor = {1, 33}},
        // What an erase leaves past the line's end in its buffer is never echoed again: the
        // rest of the line redrawn for an insert or a delete stops at the line's end.
        EditCase{.name = "insert_after_an_erase_echoes_only_the_line",
                 .script = "12345{Left}{Left}{Left}{Ctrl+End}{Left}{Ins}9\n",
                 .line = "192",
                 .rows = {{1, P + "192"}},
                 .cursor = {1, 32}},
        EditCase{.name = "delete_after_an_erase_echoes_only_the_line",
                 .script = "12345{Left}{Left}{Left}{Ctrl+End}{Left}{Del}\n",
                 .line = "1",
                 .rows = {{1, P + "1"}},
                 .cursor = {1, 31}},
        EditCase{.name = "ctrl_e_erases_to_the_end",
                 .script = "12345{Left}{Left}{Ctrl+E}\n",
                 .line = "123",
                 .rows = {{1, P + "123"}},
                 .cursor = {1, 33}},
        EditCase{
            .name = "refused_keys",
            .script = "1{Up}{Down}{Home}{Ctrl+Home}{Ctrl+Left}{Ctrl+Right}{F1}{F10}{PgUp}{PgDn}"
                      "{Ctrl+F}{Ctrl+B}{Ctrl+K}{Ctrl+L}{Ctrl+J}2\n",
            .line = "12",
            .rows = {{1, P + "12"}},
            .cursor = {1, 32},
            .error_tones = 15},
        EditCase{.name = "ctrl_pgdn_types_code_1",
                 .script = "{Ctrl+PgDn}5\n",
                 .line = "\x01"
                         "5",
                 .rows = {{1, P + "#5"}},
                 .cursor = {1, 32}},
        EditCase{.name = "ctrl_g_is_stored_and_rings",
                 .script = "{Ctrl+G}5\n",
                 .line = "\x07"
                         "5",
                 .rows = {{1, P + "5"}},
                 .cursor = {1, 31},
                 .bells = 1},
        EditCase{.name = "tab_at_column_30",
                 .script = "{Tab}5\n",
                 .line = "  5",
                 .rows = {{1, P + "  5"}},
                 .cursor = {1, 33}},
        EditCase{.name = "tab_at_column_8",
                 .lead = "1234567",
                 .script = "{Tab}5\n",
                 .line = "        5",
                 .rows = {{1, "1234567        5"}},
                 .cursor = {1, 17}},
        EditCase{.name = "tab_at_column_1",
                 .lead = "",
                 .script = "{Tab}5\n",
                 .line = "       5",
                 .rows = {{1, "       5"}},
                 .cursor = {1, 9}},
        EditCase{.name = "tab_inserts_in_insert_mode",
                 .lead = "",
                 .script = "ab{Left}{Ins}{Tab}\n",
                 .line = "a      b",
                 .rows = {{1, "a      b"}},
                 .cursor = {1, 8}},
        EditCase{.name = "backspace_across_a_wrap_moves_the_line_end_back",
                 .script = x51 + "{Bksp}{Left}{End}Q\n",
                 .line = x50 + "Q",
                 .rows = {{1, P + x50 + "Q"}, {2, ""}},
                 .cursor = {2, 1}},
        EditCase{.name = "left_and_right_across_a_wrap",
                 .script = x51 + "{Left}{Left}{Right}Q\n",
                 .line = x50 + "Q",
                 .rows = {{1, P + x50 + "Q"}},
                 .cursor = {2, 1}},
        // The echo scrolls rows 1 to 24; the line's start moves up with it.
        EditCase{.name = "escape_after_a_scroll",
                 .start_row = 24,
                 .script = x60 + "{Esc}7\n",
                 .line = "7",
                 .rows = {{23, P + "7"}, {24, ""}},
                 .cursor = {23, 31}},
        EditCase{.name = "insert_that_scrolls_comes_back_to_its_cell",
                 .start_row = 24,
                 .script = x50 + "{Left}{Left}{Left}{Left}{Left}{Ins}Z{End}W\n",
                 .line = std::string(45, 'x') + "Z" + std::string(5, 'x') + "W",
                 .rows = {{23, P + std::string(45, 'x') + "Z" + std::string(5, 'x')}, {24, "W"}},
                 .cursor = {24, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// One step of a sequence: keys typed (one key, or a run of characters that only types) and the
// screen, the cursor and its shape after them.
struct Step {
  // A run of several characters is checked once, after its last key. A state that matters between
  // two keys needs a step of its own.
  std::string keys;
  Rows rows;
  Cell cursor;
  // Also selects the block that is taken out of the frame before its text is read, so a wrong
  // value spoils the text comparison.
  bool insert = false;  // the cursor shown as the lower half of its cell
};

// Like EditCase, but with an expectation after each step, which catches errors that later keys
// would cover up.
struct StepCase {
  const char* name;
  int start_row = 1;
  // Must not be empty, since the test reads the last element of a list built from it.
  std::vector<Step> steps;  // Enter follows the last step
  std::string line;         // the line returned
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

class EditStepsTest : public ::testing::TestWithParam<StepCase> {};

// After every step the editor waits for the next key with the cursor drawn into the frame: the
// frame, with the expected cursor taken away again, shows the expected text.
TEST_P(EditStepsTest, ShowsTheTextAndTheCursorAfterEveryKey) {
  // The edit runs once, without a stop. A callback stores the state at each wait for a key, and
  // the stored states are matched with the steps afterwards.
  const StepCase& c = GetParam();
  ConsoleRig rig;
  rig.put_cursor(c.start_row, 1);
  rig.console.text().print_text(prompt);
  // Index 0 is the wait before the first key, so index n is the state after n keys.
  std::vector<std::pair<Frame, Cell>> waits;  // the frame and the cursor at each wait for a key
  // The frame has to be copied here, as the editor goes on changing the same screen memory. The
  // moment line_start is skipped because it comes in addition to the first key wait and would
  // shift the indexes by one.
  rig.display.on_show = [&](ShowMoment moment) {
    if (moment == ShowMoment::key_wait)
      waits.emplace_back(rig.screen.memory, cell_of(rig.cursor()));
  };
  std::vector<std::size_t> ends;  // the number of keys typed after each step
  for (const Step& step : c.steps) {
    rig.keyboard.type(step.keys);
    // Nothing has been taken from the queue yet, so its size is a running total: the steps "123"
    // and "{Left}" give 3 and 4, and the state after Left is then waits[4].
    ends.push_back(rig.keyboard.events.size());
  }
  // Typed after the totals are taken, so that Enter belongs to no step.
  rig.keyboard.type("\n");

  EXPECT_EQ(line_of(rig.console.editor().edit_line()), c.line);
  // One wait before each key of the steps and one more before Enter. The assertion stops the test
  // here, since the indexes below rely on this count.
  ASSERT_EQ(waits.size(), ends.back() + 1);
  for (std::size_t k = 0; k < c.steps.size(); ++k) {
    const Step& step = c.steps[k];
    SCOPED_TRACE("after " + step.keys);
    const auto& [frame, cursor] = waits[ends[k]];
    EXPECT_EQ(cursor, step.cursor);
    // A copy keeps the screen's other settings for reading the text; its memory is then replaced
    // by the stored frame, and the rig's own screen stays as it is.
    Screen shown = rig.screen;
    shown.memory = frame;
    // Inverting the same pixels twice restores them. If the editor drew its cursor in another cell
    // or shape, some pixels stay inverted and the text read back is wrong.
    xor_cursor_block(shown, step.cursor.row, step.cursor.column,
                     step.insert ? CursorBlock::lower_half : CursorBlock::full);
    expect_rows(screen_text(shown), step.rows);
  }
}

// In the first five cases the closing 9 shows the mode: after Left has ended insert mode it turns
// "12" into "92", where an insertion would give "912". In insert_and_delete the cursor stands on
// the 2 of "123"; 9 and 8 go in before it, Backspace takes the 8 and Delete the 2, which leaves
// "193" still in insert mode. The second Ins switches back, so 7 replaces the 3 and the line is
// "197".
INSTANTIATE_TEST_SUITE_P(
    Sequences, EditStepsTest,
    ::testing::Values(
        // Each key that ends insert mode, on its own: the next character overwrites, and the
        // cursor is the whole cell again.
        StepCase{.name = "left_ends_insert_mode",
                 .steps = {{"1", {{1, P + "1"}}, {1, 31}},
                           {"2", {{1, P + "12"}}, {1, 32}},
                           {"{Left}", {{1, P + "12"}}, {1, 31}},
                           {"{Ins}", {{1, P + "12"}}, {1, 31}, true},
                           {"{Left}", {{1, P + "12"}}, {1, 30}},
                           {"9", {{1, P + "92"}}, {1, 31}}},
                 .line = "92"},
        StepCase{.name = "right_ends_insert_mode",
                 .steps = {{"123", {{1, P + "123"}}, {1, 33}},
                           {"{Left}", {{1, P + "123"}}, {1, 32}},
                           {"{Left}", {{1, P + "123"}}, {1, 31}},
                           {"{Ins}", {{1, P + "123"}}, {1, 31}, true},
                           {"{Right}", {{1, P + "123"}}, {1, 32}},
                           {"9", {{1, P + "129"}}, {1, 33}}},
                 .line = "129"},
        StepCase{.name = "end_ends_insert_mode",
                 .steps = {{"123", {{1, P + "123"}}, {1, 33}},
                           {"{Left}", {{1, P + "123"}}, {1, 32}},
                           {"{Ins}", {{1, P + "123"}}, {1, 32}, true},
                           {"{End}", {{1, P + "123"}}, {1, 33}},
                           {"{Left}", {{1, P + "123"}}, {1, 32}},
                           {"9", {{1, P + "129"}}, {1, 33}}},
                 .line = "129"},
        StepCase{.name = "ctrl_end_ends_insert_mode",
                 .steps = {{"1234", {{1, P + "1234"}}, {1, 34}},
                           {"{Left}", {{1, P + "1234"}}, {1, 33}},
                           {"{Ins}", {{1, P + "1234"}}, {1, 33}, true},
                           {"{Ctrl+End}", {{1, P + "123"}}, {1, 33}},
                           {"{Left}", {{1, P + "123"}}, {1, 32}},
                           {"9", {{1, P + "129"}}, {1, 33}}},
                 .line = "129"},
        StepCase{.name = "escape_ends_insert_mode",
                 .steps = {{"12", {{1, P + "12"}}, {1, 32}},
                           {"{Left}", {{1, P + "12"}}, {1, 31}},
                           {"{Ins}", {{1, P + "12"}}, {1, 31}, true},
                           {"{Esc}", {{1, P}}, {1, 30}},
                           {"9", {{1, P + "9"}}, {1, 31}}},
                 .line = "9"},
        StepCase{.name = "insert_and_delete",
                 .steps = {{"123", {{1, P + "123"}}, {1, 33}},
                           {"{Left}", {{1, P + "123"}}, {1, 32}},
                           {"{Left}", {{1, P + "123"}}, {1, 31}},
                           {"{Ins}", {{1, P + "123"}}, {1, 31}, true},
                           {"9", {{1, P + "1923"}}, {1, 32}, true},
                           {"8", {{1, P + "19823"}}, {1, 33}, true},
                           {"{Bksp}", {{1, P + "1923"}}, {1, 32}, true},
                           {"{Del}", {{1, P + "193"}}, {1, 32}, true},
                           {"{Ins}", {{1, P + "193"}}, {1, 32}},
                           {"7", {{1, P + "197"}}, {1, 33}}},
                 .line = "197"},
        // On row 24 the wrap scrolls; the line's start moves up with its text (Escape goes
        // back to it), and Left and Right cross the wrap between rows 23 and 24.
        StepCase{.name = "left_and_right_across_a_wrap_on_row_24",
                 .start_row = 24,
                 .steps = {{x50, {{24, P + x50}}, {24, 80}},
                           {"x", {{23, P + x51}}, {24, 1}},
                           {"{Left}", {{23, P + x51}}, {23, 80}},
                           {"{Right}", {{23, P + x51}}, {24, 1}},
                           {"{Left}", {{23, P + x51}}, {23, 80}},
                           {"{Ins}", {{23, P + x51}}, {23, 80}, true},
                           {"Q", {{23, P + x50 + "Q"}, {24, "x"}}, {24, 1}, true},
                           {"{Left}", {{23, P + x50 + "Q"}, {24, "x"}}, {23, 80}},
                           {"{Right}", {{23, P + x50 + "Q"}, {24, "x"}}, {24, 1}},
                           {"{Esc}", {{23, P}}, {23, 30}},
                           {"7", {{23, P + "7"}}, {23, 31}}},
                 .line = "7"},
        // An insertion whose redrawn rest scrolls comes back to its cell, moved up with the text.
        StepCase{.name = "insert_that_scrolls_on_row_24",
                 .start_row = 24,
                 .steps = {{x50, {{24, P + x50}}, {24, 80}},
                           {"{Left}", {{24, P + x50}}, {24, 79}},
                           {"{Ins}", {{24, P + x50}}, {24, 79}, true},
                           {"Z", {{23, P + std::string(49, 'x') + "Zx"}}, {23, 80}, true},
                           {"{Bksp}", {{23, P + x50}}, {23, 79}, true},
                           {"{End}", {{23, P + x50}}, {23, 80}},
                           {"W", {{23, P + x50 + "W"}}, {24, 1}}},
                 .line = x50 + "W"}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit: 255 characters; the 256th, and a Tab that would bring the length to 255, are
// refused with the error tone and change nothing.
struct LimitCase {
  // Also sets the column, and with it the width of a Tab: 246 characters end before column 7,
  // where a Tab is 1 blank and fits, while 247 end before column 8, where its 8 blanks would make
  // 255.
  std::size_t typed;  // characters typed from column 1 first
  const char* keys;
  std::size_t length;  // of the returned line
  int error_tones;
  // Tells an appended key from a refused one. In the insert cases y goes in before the last x, so
  // the last character is x either way and the length has to show the difference.
  char last;  // the line's last character
};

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
    SCOPED_TRACE(std::to_string(c.typed) + c.keys);
    ConsoleRig rig;
    // No prompt is printed, so the line starts in column 1, as the Tab cases need.
    rig.keyboard.type(std::string(c.typed, 'x') + c.keys + "\n");
    const TypedLine line = rig.console.editor().edit_line();
    EXPECT_EQ(line.length, c.length);
    EXPECT_EQ(line.buffer[line.length - 1], c.last);
    EXPECT_EQ(line.buffer[line.length], 0);
    const auto tones = rig.speaker.tones();
    // Counts all the tones, so a key that is accepted must sound nothing at all.
    EXPECT_EQ(tones.size(), std::size_t(2 * c.error_tones));
  }
}

// The first key of a line is awaited on a frame without the cursor; every wait shows the cell at
// the cursor inverted (whole cell, or pixel rows 4 to 7 in insert mode); the screen keeps no
// trace of it afterwards.
TEST(EditLine, ShowsTheCursorByInvertingItsCellWhileWaiting) {
  ConsoleRig rig;
  rig.display.keep_key_waits = true;
  // Printed text that is not part of the line: the edit starts in column 3, the cell examined
  // below.
  rig.console.text().print_text("AB");
  rig.keyboard.type("C{Left}{Ins}\n");
  const TypedLine line = rig.console.editor().edit_line();
  ASSERT_EQ(line_of(line), "C");

  // One showing at the start of the line, then one for each of the four keys C, Left, Insert and
  // Enter.
  const std::vector<ShowMoment> expected{ShowMoment::line_start, ShowMoment::key_wait,
                                         ShowMoment::key_wait, ShowMoment::key_wait,
                                         ShowMoment::key_wait};
  // Has to hold before the frames f[0] to f[4] are used.
  ASSERT_EQ(rig.display.moments, expected);
  std::vector<Frame> f;
  for (const auto& shown : rig.display.shown) f.push_back(shown.frame);
  const Glyph full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // After Left the cursor lies on the C itself, so the expected cell is the inverted letter and
  // not a solid block.
  Glyph c_inverted = glyph('C');
  for (auto& row : c_inverted) row ^= 0xFF;
  Glyph c_lower = glyph('C');
  // The upper four pixel rows stay as in the plain letter, which tells this cursor from the full
  // one.
  for (int r = 4; r < 8; ++r) c_lower[std::size_t(r)] ^= 0xFF;
  EXPECT_EQ(cell_pixels(f[0], 1, 3), Glyph{}) << "no cursor before the first key";
  EXPECT_EQ(cell_pixels(f[1], 1, 3), full) << "waiting for C";
  EXPECT_EQ(cell_pixels(f[2], 1, 4), full) << "waiting for Left";
  EXPECT_EQ(cell_pixels(f[3], 1, 3), c_inverted) << "waiting for Insert";
  EXPECT_EQ(cell_pixels(f[4], 1, 3), c_lower) << "waiting for Enter, in insert mode";
  EXPECT_EQ(rig.row_text(1), "ABC");
  // Both cells the cursor has visited must be back to their plain pixels, the letter here and the
  // blank cell after it.
  EXPECT_EQ(cell_pixels(rig.screen.memory, 1, 3), glyph('C'));
  EXPECT_EQ(cell_pixels(rig.screen.memory, 1, 4), Glyph{});
}

// Code 3 from the break key, Ctrl+C, the end of the key input or the break flag: the cursor is
// taken away and the break action ends the run; the typed text stays on the screen.
TEST(EditLine, TheBreakKeyHandsOverToTheBreakAction) {
  // The third script has no Enter, so the queue runs dry and the end of the input acts as the
  // break. The last one breaks while the half-cell cursor is shown, which must be removed in that
  // same shape. The 99 after a break must not be echoed.
  const char* scripts[] = {"12{Break}99\n", "12{Ctrl+C}99\n", "12", "12{Ins}{Break}99\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    ConsoleRig rig;
    rig.keyboard.type(script);
    // The rig's break action throws, which is how the test gets out of edit_line without a
    // finished line.
    EXPECT_THROW(rig.console.editor().edit_line(), testing::BreakReached);
    EXPECT_EQ(rig.row_text(1), "12");
    // Column 3 is where the cursor waited after "12"; its pixels must all be dark again.
    EXPECT_EQ(cell_pixels(rig.screen.memory, 1, 3), Glyph{}) << "the cursor is gone";
  }
}

TEST(EditLine, ABreakFlagSetBeforehandActsWithoutReadingTheKeyboard) {
  ConsoleRig rig;
  rig.keyboard.type("1,2,3\n");
  // Sets the flag before the edit starts, while a complete line is already queued.
  rig.console.press_break();
  EXPECT_THROW(rig.console.editor().edit_line(), testing::BreakReached);
  EXPECT_EQ(rig.keyboard.waits, 0);
  // The flag must be cleared by the break it causes, or the next edit_line on this console would
  // break as well and not return the queued line.
  EXPECT_EQ(rig.console.state().break_flag, 0);
  // The keys are still waiting for the next line.
  EXPECT_EQ(line_of(rig.console.editor().edit_line()), "1,2,3");
}

TEST(ReadKey, GivesKeyPairsAndCode3ForBreakAndForTheEndOfInput) {
  ConsoleRig rig;
  rig.keyboard.type("a{Left}{Break}");
  // A key that types a character gives its code first. A key without one, such as Left, gives code
  // 0 and is known by the second number.
  EXPECT_EQ(rig.console.editor().read_key(), (KeyPair{'a', 0x1E}));
  EXPECT_EQ(rig.console.editor().read_key(), (KeyPair{0, 0x4B}));
  EXPECT_EQ(rig.console.editor().read_key().code, 3);
  // The queue is empty by now, so this read meets the end of the input, where the one before it
  // met the break key.
  EXPECT_EQ(rig.console.editor().read_key().code, 3);
}

// The break flag gives code 3 once, without reading the keyboard, and is cleared by that read.
TEST(ReadKey, TheBreakFlagGivesCode3OnceAndIsCleared) {
  ConsoleRig rig;
  rig.keyboard.type("a");
  rig.console.press_break();
  // The flag goes ahead of the queued a, which must still be there for the next read.
  EXPECT_EQ(rig.console.editor().read_key(), (KeyPair{3, 0}));
  EXPECT_EQ(rig.console.state().break_flag, 0);
  EXPECT_EQ(rig.keyboard.waits, 0);
  EXPECT_EQ(rig.console.editor().read_key(), (KeyPair{'a', 0x1E}));
  // Just the second read has reached the keyboard.
  EXPECT_EQ(rig.keyboard.waits, 1);
}

}  // namespace
}  // namespace wf
