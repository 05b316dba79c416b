// SPDX-License-Identifier: MIT
#pragma once
// The console of one run: the shared ConsoleState over the run's Screen and Machine, and its
// parts, each over that state: the text output, the tones, the line editor and number input.
// The break key goes to the BreakHandler, which ends the run.
#include "console/break_handler.hpp"
#include "console/console_context.hpp"
#include "console/console_state.hpp"
#include "console/line_editor.hpp"
#include "console/number_input.hpp"
#include "console/text_output.hpp"
#include "console/tones.hpp"
#include "graphics/screen.hpp"
#include "machine/machine.hpp"

namespace wf {

class Console {
 public:
  // The state starts as after the start-up clear: cursor home, hidden, legend hidden, no break.
  Console(Screen& screen, Machine& machine, BreakHandler& break_handler) noexcept
      : context_{screen, machine, break_handler} {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  ConsoleState& state() noexcept { return context_.state; }
  const ConsoleState& state() const noexcept { return context_.state; }
  const Screen& screen() const noexcept { return context_.screen; }

  TextOutput& text() noexcept { return text_; }
  Tones& tones() noexcept { return tones_; }
  LineEditor& editor() noexcept { return editor_; }
  NumberInput& numbers() noexcept { return numbers_; }

  // The break key's own handler: sets the break flag and silences tones.
  void press_break() noexcept { context_.press_break(); }

 private:
  ConsoleContext context_;
  Tones tones_{context_};
  TextOutput text_{context_, tones_};
  LineEditor editor_{context_, text_, tones_};
  NumberInput numbers_{text_, editor_};
};

}  // namespace wf
