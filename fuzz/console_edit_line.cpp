// SPDX-License-Identifier: MIT
// Random keys for the line editor and number input: nothing may crash or touch memory outside its
// buffers, the cursor stays on the screen, a line holds at most 255 characters and no zero byte,
// and every line read_numbers accepts gives exactly three values.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console.hpp"
#include "fuzz_machine.hpp"
#include "graphics/screen.hpp"

namespace {

using wf::fuzz::check;
using wf::fuzz::key;

struct BreakReached {};

// Mostly characters that make numbers and the editing keys; now and then any pair.
wf::KeyEvent line_keys(std::uint8_t a, std::uint8_t b) {
  switch (a >> 5) {
    case 0:
      return key(0, b);  // an extended key
    case 1:
      return key(std::uint8_t("0123456789,.-+E \t"[b % 17]), 0);
    case 2:
      return key(std::uint8_t(b % 32), 0);  // control codes
    case 3:
      return key(0x0D, 0x1C);  // Enter
    case 4:
      return key(0, std::uint8_t(0x47 + b % 16));  // the keypad block
    case 5:
      return key(0, std::uint8_t(0x73 + b % 5));  // the Ctrl block
    case 6:
      return key(b, a);
    default:
      if (b == 0xFF) return {wf::KeyEvent::Kind::break_key, {}};
      return key(std::uint8_t(0x20 + b % 95), 0);
  }
}

// Checks the cursor each time the editor waits for a key.
class CheckingDisplay final : public wf::Display {
 public:
  void show(const wf::Frame&, wf::ShowMoment) override {
    const wf::TextCursor c = console->state().cursor;
    check(c.row >= 1 && c.row <= 25);
    check(c.column >= 1 && c.column <= console->screen().state.text_columns);
  }
  const wf::Console* console = nullptr;
};

class ThrowingBreak final : public wf::BreakHandler {
 public:
  [[noreturn]] void break_action() override { throw BreakReached{}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t setup = data[0];
  const int start_row = 1 + data[1] % 25, start_column = 1 + data[2] % 80;
  wf::fuzz::InputKeyboard keyboard(data + 3, size - 3, line_keys);
  wf::SilentSpeaker speaker;
  CheckingDisplay display;
  wf::Machine machine{keyboard, speaker, display};
  ThrowingBreak on_break;
  wf::Screen screen;
  wf::Console console(screen, machine, on_break);
  display.console = &console;
  wf::start_up_screen(screen, console.state().cursor);
  if ((setup & 1) == 0) wf::select_screen_mode(screen, console.state().cursor, 2);
  console.state().cursor = {std::uint8_t(start_row),
                            std::uint8_t(1 + (start_column - 1) % screen.state.text_columns)};
  try {
    for (;;) {
      if (setup & 2) {
        const wf::TypedLine line = console.editor().edit_line();
        check(line.buffer[line.length] == 0);
        for (std::size_t k = 0; k < line.length; ++k) check(line.buffer[k] != 0);
        console.text().new_line();
      } else {
        const std::vector<wf::Single> values =
            console.numbers().read_numbers("INPUT  ANY 3 ANGLES (X,Y,Z)", (setup >> 2) & 3, 3);
        check(values.size() == 3);
      }
    }
  } catch (const BreakReached&) {
  }
  return 0;
}
