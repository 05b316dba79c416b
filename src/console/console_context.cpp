// SPDX-License-Identifier: MIT
// The break key's handler and the break action, shared by the console's parts.
#include "console/console_context.hpp"

#include <exception>

#include "machine/speaker.hpp"

namespace wf {

void ConsoleContext::press_break() noexcept {
  state.break_flag = 0xFF;
  silence();
}

void ConsoleContext::silence() noexcept {
  machine.speaker.silence();
  tone_started = false;
}

void ConsoleContext::act_on_break() {
  state.break_flag = 0;
  break_handler.break_action();
  std::terminate();  // a break action always ends the run
}

}  // namespace wf
