// SPDX-License-Identifier: MIT
#pragma once
// What the parts of the console share: the run's screen and machine, the ConsoleState, the break
// handler, whether a tone may still sound, and the line being edited, whose anchors a scroll
// moves up with its text.
#include "console/break_handler.hpp"
#include "console/console_state.hpp"
#include "console/edit_line.hpp"
#include "graphics/screen.hpp"
#include "machine/machine.hpp"

namespace wf {

struct ConsoleContext {
  Screen& screen;
  Machine& machine;
  BreakHandler& break_handler;
  ConsoleState state{};
  bool tone_started = false;    // a tone may still sound: the next one waits for its end
  EditLine* editing = nullptr;  // the line edit_line is editing, or none

  // The break key's own handler: sets the break flag and silences tones. The flag is acted on
  // at the next key read.
  void press_break() noexcept;
  // Silences the speaker: no tone sounds and none waits.
  void silence() noexcept;
  // Clears the break flag and hands over to the break action, which ends the run.
  [[noreturn]] void act_on_break();
};

}  // namespace wf
