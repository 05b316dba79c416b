// SPDX-License-Identifier: MIT
// Keyboard input and the line editor.
#include "console/line_editor.hpp"

#include <algorithm>

#include "console/editing_keys.hpp"
#include "graphics/text_cells.hpp"

namespace wf {

namespace {

// Marks the line being edited for the scroll of new_line, for as long as edit_line runs.
class EditingScope {
 public:
  // Clearing the slot in the destructor covers both ways out of edit_line: the return on Enter and
  // the exception that ends the run on a break. The context is never left pointing at a dead
  // EditLine.
  EditingScope(EditLine*& slot, EditLine& line) noexcept : slot_(slot) { slot_ = &line; }
  ~EditingScope() { slot_ = nullptr; }
  EditingScope(const EditingScope&) = delete;
  EditingScope& operator=(const EditingScope&) = delete;

 private:
  EditLine*& slot_;
};

}  // namespace

KeyPair LineEditor::read_key() {
  ConsoleState& state = context_.state;
  // A pending break is answered at once, without waiting for a key, and clearing the flag makes it
  // count only once.
  if (state.break_flag) {
    state.break_flag = 0;
    return {control_code::break_key, 0};
  }
  const KeyEvent event = context_.machine.keyboard.wait_key();
  if (event.kind == KeyEvent::Kind::key) return event.key;
  // The break key, and the end of the input, which acts as the break key pressed now.
  context_.silence();
  return {control_code::break_key, 0};
}

CursorMark LineEditor::toggle_cursor(const EditLine& edit) {
  // Drawn by inverting the cell, so the same call takes it away again.
  const TextCursor cursor = context_.state.cursor;
  // The block's shape follows insert_mode, so the call that removes it must come before the mode
  // or the cursor changes.
  return xor_cursor_block(context_.screen, cursor.row, cursor.column,
                          edit.insert_mode ? CursorBlock::lower_half : CursorBlock::full);
}

namespace {

// The actions of the editor on one EditLine, its echo written through the text output.
class Editor {
 public:
  Editor(ConsoleContext& context, TextOutput& output, Tones& tones, EditLine& edit) noexcept
      : context_(context), output_(output), tones_(tones), edit_(edit) {}

  void type(std::uint8_t ch) {
    auto& buf = edit_.line.buffer;
    const std::size_t n = edit_.line.length, i = edit_.cursor_index;
    // At the end of the line insert mode has nothing to shift, so typing there takes the overwrite
    // path below, which appends.
    if (edit_.insert_mode && i < n) {
      if (n == max_line_length) return tones_.error_tone();
      // Show ch and the rest of the line one place further on, then come back behind ch.
      edit_.saved_cursor = cursor();
      output_.put_char(ch);
      for (std::size_t k = i; k < n; ++k) output_.put_char(buf[k]);
      // The ranges overlap, so the copy runs from the back. Typing C before the D of "ABD" echoes
      // "CD", shifts D to index 3, stores C at index 2 and echoes C again to leave the cursor on
      // D.
      std::copy_backward(buf.begin() + i, buf.begin() + n, buf.begin() + n + 1);
      edit_.line.length = std::uint8_t(n + 1);
      edit_.line_end = cursor();
      cursor() = edit_.saved_cursor;
      buf[i] = ch;
      output_.put_char(ch);
      edit_.cursor_index = std::uint8_t(i + 1);
      return;
    }
    if (i == max_line_length) return tones_.error_tone();
    buf[i] = ch;
    output_.put_char(ch);
    edit_.cursor_index = std::uint8_t(i + 1);
    // Overwriting inside the line leaves its length and end cell alone; only a character added at
    // the end moves them.
    if (i + 1 > n) {
      edit_.line.length = std::uint8_t(i + 1);
      edit_.line_end = cursor();
    }
  }

  void tab() {
    // Blanks up to the next screen column that is a multiple of 8.
    const std::size_t blanks = 8 - cursor().column % 8;
    // Checked before the first blank, so a tab is written whole or refused. Every blank counts as
    // growth, even when overwriting: at length 250, 4 blanks pass and 5 are refused.
    if (edit_.line.length + blanks >= max_line_length) return tones_.error_tone();
    for (std::size_t k = 0; k < blanks; ++k) type(' ');
  }

  void left() {
    if (edit_.cursor_index == 0) return;
    --edit_.cursor_index;
    output_.put_char(control_code::cursor_left);
  }

  void right() {
    if (edit_.cursor_index == edit_.line.length) return;
    ++edit_.cursor_index;
    output_.put_char(control_code::cursor_right);
  }

  void move_to_end() {
    cursor() = edit_.line_end;
    edit_.cursor_index = edit_.line.length;
  }

  void erase_to_end() {
    edit_.saved_cursor = cursor();
    for (std::size_t k = edit_.cursor_index; k < edit_.line.length; ++k) output_.put_char(' ');
    cursor() = edit_.saved_cursor;
    edit_.line.length = edit_.cursor_index;
    edit_.line_end = cursor();
  }

  void erase_line() {
    cursor() = edit_.line_start;
    for (std::size_t k = 0; k < edit_.line.length; ++k) output_.put_char(' ');
    cursor() = edit_.line_start;
    edit_.line.length = 0;
    edit_.cursor_index = 0;
    edit_.line_end = edit_.line_start;
  }

  // Needs cursor_index < length, or n - 1 could wrap below zero. With the cursor on B of "ABCD" it
  // redraws "CD", blanks the old last cell and leaves "ACD" in the buffer.
  void delete_at_cursor() {
    auto& buf = edit_.line.buffer;
    const std::size_t n = edit_.line.length, i = edit_.cursor_index;
    edit_.saved_cursor = cursor();
    for (std::size_t k = i + 1; k < n; ++k) output_.put_char(buf[k]);
    output_.put_char(' ');
    std::copy(buf.begin() + i + 1, buf.begin() + n, buf.begin() + i);
    buf[n - 1] = 0;
    cursor() = edit_.saved_cursor;
    edit_.line.length = std::uint8_t(n - 1);
    step_back(edit_.line_end, context_.screen.state.text_columns);
  }

  void del() {
    if (edit_.cursor_index < edit_.line.length) delete_at_cursor();
  }

  void backspace() {
    if (edit_.cursor_index == 0) return;
    // Stepping left first puts the index below the length, as delete_at_cursor requires, and
    // places the cursor on the character to remove.
    left();
    delete_at_cursor();
  }

 private:
  TextCursor& cursor() noexcept { return context_.state.cursor; }

  ConsoleContext& context_;
  TextOutput& output_;  // where the echo goes
  Tones& tones_;        // the error tone of a refused key
  EditLine& edit_;      // the line being edited
};

}  // namespace

TypedLine LineEditor::edit_line() {
  EditLine edit;
  edit.line_start = edit.line_end = edit.saved_cursor = context_.state.cursor;
  EditingScope scope(context_.editing, edit);
  Editor editor(context_, output_, tones_, edit);
  Display& display = context_.machine.display;
  display.show(context_.screen.memory, ShowMoment::line_start);
  for (;;) {
    display.mark_cursor(toggle_cursor(edit));
    display.show(context_.screen.memory, ShowMoment::key_wait);
    const KeyPair key = read_key();
    // The block comes off before the key acts, since the actions redraw cells, move the cursor or
    // switch its shape.
    toggle_cursor(edit);

    std::uint8_t code = key.code;
    if (code == 0) {
      const auto found = editing_code_for_scan(key.scan);
      // An unknown extended key is refused before the insert mode test below, so it leaves the
      // mode as it was.
      if (!found) {
        tones_.error_tone();
        continue;
      }
      code = *found;
    }
    const EditAction action = action_for(code);
    // Backspace, Delete, Tab and typed characters keep insert mode, so a tab inside the line can
    // push the rest along.
    if (ends_insert_mode(action)) edit.insert_mode = false;
    switch (action) {
      case EditAction::erase_to_end:
        editor.erase_to_end();
        break;
      case EditAction::move_to_end:
        editor.move_to_end();
        break;
      case EditAction::erase_line:
        editor.erase_line();
        break;
      case EditAction::cursor_right:
        editor.right();
        break;
      case EditAction::cursor_left:
        editor.left();
        break;
      case EditAction::finish:
        // Erasing only shortens the length, so old characters may still follow; the zero ends the
        // text for the number conversion. At length 255 it takes the buffer's last byte.
        edit.line.buffer[edit.line.length] = 0;
        return edit.line;
      case EditAction::break_line:
        context_.act_on_break();
      case EditAction::toggle_insert:
        edit.insert_mode = !edit.insert_mode;
        break;
      case EditAction::backspace:
        editor.backspace();
        break;
      case EditAction::delete_at:
        editor.del();
        break;
      case EditAction::refuse:
        tones_.error_tone();
        break;
      case EditAction::tab:
        editor.tab();
        break;
      case EditAction::character:
        editor.type(code);
        break;
    }
  }
}

}  // namespace wf
