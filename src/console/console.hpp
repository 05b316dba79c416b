#pragma once
// The console of one run: text written into the screen's character cells at a kept cursor,
// tones through the speaker, and keyboard input with the line editor and number reading. It owns
// the ConsoleState and works on the run's Screen and Machine; the break key goes to the
// BreakHandler, which ends the run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/break_handler.hpp"
#include "console/console_state.hpp"
#include "graphics/screen.hpp"
#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "numeric/single.hpp"

namespace wf {

// The longest line the editor takes.
inline constexpr std::size_t max_line_length = 255;

// A finished line: its characters, followed by a zero byte in the buffer.
struct TypedLine {
  std::array<std::uint8_t, max_line_length + 1> buffer{};
  std::uint8_t length = 0;
  std::span<const std::uint8_t> text() const noexcept { return {buffer.data(), length}; }
};

// The line being edited, while edit_line runs.
struct EditLine {
  TypedLine line;
  std::uint8_t cursor_index = 0;  // 0 to length
  bool insert_mode = false;       // toggled by Insert; every line starts in overwrite mode
  TextCursor line_start;          // the cell of the first character: the cursor when editing began
  TextCursor line_end;            // the cell just after the last character
  TextCursor saved_cursor;        // the cell to return to after redrawing the rest of the line
};

// Character codes that put_char and message text act on rather than draw, and the code the
// keyboard gives for the break key.
namespace control_code {
inline constexpr std::uint8_t break_key = 0x03, bell = 0x07, tab = 0x09, line_feed = 0x0A,
                              clear = 0x0C, carriage_return = 0x0D, cursor_right = 0x1C,
                              cursor_left = 0x1D;
}  // namespace control_code

// Flags of read_numbers.
namespace read_flag {
inline constexpr unsigned no_new_line = 1;       // no new line after the typed line
inline constexpr unsigned no_question_mark = 2;  // no "? " after the prompt
}  // namespace read_flag

// Tones of the system, in tone ticks (speaker.hpp).
inline constexpr unsigned bell_hz = 800, bell_ticks = 128;
inline constexpr unsigned error_tone_high_hz = 1000, error_tone_low_hz = 500, error_tone_ticks = 32;

class Console {
 public:
  // The state starts as after the start-up clear: cursor home, hidden, legend hidden, no break.
  Console(Screen& screen, Machine& machine, BreakHandler& break_handler) noexcept
      : screen_(screen), machine_(machine), break_handler_(break_handler) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  ConsoleState& state() noexcept { return state_; }
  const ConsoleState& state() const noexcept { return state_; }
  Screen& screen() noexcept { return screen_; }
  const Screen& screen() const noexcept { return screen_; }
  Machine& machine() noexcept { return machine_; }

  // Text output. put_char keeps the control codes 7 (bell), 1Dh (left), 1Ch (right), 0Dh and
  // 0Ah (new line) and 0Ch (clear screen); every other code is drawn, and writing into the last
  // column moves the cursor to the next row at once. Writing never fails.
  void put_char(std::uint8_t code);
  void new_line();
  // Message text: code 13 is a new line, a tab writes blanks up to the next tab stop.
  void print_text(std::span<const std::uint8_t> bytes);
  void print_text(std::string_view text);
  // Up to five values in this order: row, column, cursor visible, cursor start line, cursor stop
  // line; a value not passed keeps its setting. Error 5 for a refused value, error 2 for more
  // than five values; nothing changes on error.
  void set_cursor(std::span<const std::optional<int>> values);
  void set_cursor(int row, int column);
  // Mode 0 hides the function-key legend line (blanking row 25 if it was shown). Showing and
  // listing the legend are not part of this system: any other mode is error 5.
  void set_key_legend(int mode);

  // Tones. A tone first waits for the one before it to end, then starts and returns at once.
  void sound_tone(unsigned frequency_hz, unsigned ticks);
  void bell();        // 800 Hz for 128 ticks
  void error_tone();  // 1000 Hz then 500 Hz, 32 ticks each; returns while the second sounds

  // The break key's own handler: sets the break flag and silences tones. The flag is acted on
  // at the next key read.
  void press_break() noexcept;

  // Keyboard input. read_key gives code 3 for the break flag (clearing it), for the break key and
  // for the end of the input; otherwise the key pair, code 0 for an extended key.
  KeyPair read_key();
  // Edits one line from the cursor until Enter. Code 3 hands over to the break action, which
  // ends the run and does not come back.
  TypedLine edit_line();
  // Prints the prompt (and "? "), edits a line and converts it into exactly `count` numbers
  // separated by commas, asking again until a line fits. The values are returned for the caller
  // to store: nothing is returned before every item has converted.
  std::vector<Single> read_numbers(std::string_view prompt, unsigned flags, std::size_t count);

 private:
  void cursor_right();
  void toggle_cursor(const EditLine& edit);
  [[noreturn]] void do_break();

  Screen& screen_;
  Machine& machine_;
  BreakHandler& break_handler_;
  ConsoleState state_;
  EditLine* editing_ = nullptr;  // the line being edited: a scroll moves its anchors up
  bool tone_started_ = false;    // a tone may still sound: the next one waits for its end
};

}  // namespace wf
