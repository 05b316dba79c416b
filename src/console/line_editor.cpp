// Keyboard input and the line editor.
#include <algorithm>
#include <exception>

#include "console/console.hpp"
#include "console/editing_keys.hpp"
#include "graphics/text_cells.hpp"
#include "machine/speaker.hpp"

namespace wf {

namespace {

// Marks the line being edited for the scroll of new_line, for as long as edit_line runs.
class EditingScope {
 public:
  EditingScope(EditLine*& slot, EditLine& line) noexcept : slot_(slot) { slot_ = &line; }
  ~EditingScope() { slot_ = nullptr; }
  EditingScope(const EditingScope&) = delete;
  EditingScope& operator=(const EditingScope&) = delete;

 private:
  EditLine*& slot_;
};

}  // namespace

KeyPair Console::read_key() {
  if (state_.break_flag) {
    state_.break_flag = 0;
    return {control_code::break_key, 0};
  }
  const KeyEvent event = machine_.keyboard.wait_key();
  if (event.kind == KeyEvent::Kind::key) return event.key;
  // The break key, and the end of the input, which acts as the break key pressed now.
  machine_.speaker.silence();
  tone_started_ = false;
  return {control_code::break_key, 0};
}

void Console::do_break() {
  state_.break_flag = 0;
  break_handler_.break_action();
  std::terminate();  // a break action always ends the run
}

void Console::toggle_cursor(const EditLine& edit) {
  // Drawn by inverting the cell, so the same call takes it away again.
  xor_cursor_block(screen_, state_.cursor.row, state_.cursor.column,
                   edit.insert_mode ? CursorBlock::lower_half : CursorBlock::full);
}

namespace {

// The actions of the editor on one EditLine, writing through the console.
class Editor {
 public:
  Editor(Console& console, EditLine& edit) noexcept : c_(console), e_(edit) {}

  void type(std::uint8_t ch) {
    auto& buf = e_.line.buffer;
    const std::size_t n = e_.line.length, i = e_.cursor_index;
    if (e_.insert_mode && i < n) {
      if (n == max_line_length) return c_.error_tone();
      // Show ch and the rest of the line one place further on, then come back behind ch.
      e_.saved_cursor = cursor();
      c_.put_char(ch);
      for (std::size_t k = i; k < n; ++k) c_.put_char(buf[k]);
      std::copy_backward(buf.begin() + i, buf.begin() + n, buf.begin() + n + 1);
      e_.line.length = std::uint8_t(n + 1);
      e_.line_end = cursor();
      cursor() = e_.saved_cursor;
      buf[i] = ch;
      c_.put_char(ch);
      e_.cursor_index = std::uint8_t(i + 1);
      return;
    }
    if (i == max_line_length) return c_.error_tone();
    buf[i] = ch;
    c_.put_char(ch);
    e_.cursor_index = std::uint8_t(i + 1);
    if (i + 1 > n) {
      e_.line.length = std::uint8_t(i + 1);
      e_.line_end = cursor();
    }
  }

  void tab() {
    // Blanks up to the next screen column that is a multiple of 8.
    const std::size_t blanks = 8 - cursor().column % 8;
    if (e_.line.length + blanks >= max_line_length) return c_.error_tone();
    for (std::size_t k = 0; k < blanks; ++k) type(' ');
  }

  void left() {
    if (e_.cursor_index == 0) return;
    --e_.cursor_index;
    c_.put_char(control_code::cursor_left);
  }

  void right() {
    if (e_.cursor_index == e_.line.length) return;
    ++e_.cursor_index;
    c_.put_char(control_code::cursor_right);
  }

  void move_to_end() {
    cursor() = e_.line_end;
    e_.cursor_index = e_.line.length;
  }

  void erase_to_end() {
    e_.saved_cursor = cursor();
    for (std::size_t k = e_.cursor_index; k < e_.line.length; ++k) c_.put_char(' ');
    cursor() = e_.saved_cursor;
    e_.line.length = e_.cursor_index;
    e_.line_end = cursor();
  }

  void erase_line() {
    cursor() = e_.line_start;
    for (std::size_t k = 0; k < e_.line.length; ++k) c_.put_char(' ');
    cursor() = e_.line_start;
    e_.line.length = 0;
    e_.cursor_index = 0;
    e_.line_end = e_.line_start;
  }

  void delete_at_cursor() {
    auto& buf = e_.line.buffer;
    const std::size_t n = e_.line.length, i = e_.cursor_index;
    e_.saved_cursor = cursor();
    for (std::size_t k = i + 1; k < n; ++k) c_.put_char(buf[k]);
    c_.put_char(' ');
    std::copy(buf.begin() + i + 1, buf.begin() + n, buf.begin() + i);
    buf[n - 1] = 0;
    cursor() = e_.saved_cursor;
    e_.line.length = std::uint8_t(n - 1);
    step_back(e_.line_end, c_.screen().state.text_columns);
  }

  void del() {
    if (e_.cursor_index < e_.line.length) delete_at_cursor();
  }

  void backspace() {
    if (e_.cursor_index == 0) return;
    left();
    delete_at_cursor();
  }

 private:
  TextCursor& cursor() noexcept { return c_.state().cursor; }

  Console& c_;
  EditLine& e_;
};

}  // namespace

TypedLine Console::edit_line() {
  EditLine edit;
  edit.line_start = edit.line_end = edit.saved_cursor = state_.cursor;
  EditingScope scope(editing_, edit);
  Editor editor(*this, edit);
  machine_.display.show(screen_.memory, ShowMoment::line_start);
  for (;;) {
    toggle_cursor(edit);
    machine_.display.show(screen_.memory, ShowMoment::key_wait);
    const KeyPair key = read_key();
    toggle_cursor(edit);

    std::uint8_t code = key.code;
    if (code == 0) {
      const auto found = editing_code_for_scan(key.scan);
      if (!found) {
        error_tone();
        continue;
      }
      code = *found;
    }
    const EditAction action = action_for(code);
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
        edit.line.buffer[edit.line.length] = 0;
        return edit.line;
      case EditAction::break_line:
        do_break();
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
        error_tone();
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
