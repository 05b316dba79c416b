// SPDX-License-Identifier: MIT
#include "platform/keys/scripted_keyboard.hpp"

#include <poll.h>

#include "platform/process/run_signals.hpp"

namespace wf {
namespace {

// How often a live keyboard's watch gives way to a look at a script that waits for more text.
constexpr int script_look_ms = 50;

}  // namespace

void ScriptedKeyboard::take_in(int ms) {
  if (live_) {
    // The live keyboard keeps the keys typed meanwhile; what it hands on is the break or the end.
    const auto event = live_->watch(ms);
    if (!event) return;
    if (event->kind == KeyEvent::Kind::break_key)
      rules_.press_break();
    else if (run_signals::ending_signal() != 0)
      rules_.end_by_signal();
    else
      rules_.close();
    return;
  }
  pollfd wake{run_signals::wake_fd(), POLLIN, 0};
  if (ms > 0 && ::poll(&wake, wake.fd >= 0 ? 1 : 0, ms) > 0) run_signals::drain_wake();
  if (run_signals::ending_signal() != 0) rules_.end_by_signal();
  if (run_signals::take_break()) rules_.press_break();
}

std::optional<KeyEvent> ScriptedKeyboard::watch(int ms) {
  if (handed_over_) return live_->watch(ms);
  take_in(ms);
  return rules_.take_watched();
}

// Waits until the script has more text, the break key or the end.
void ScriptedKeyboard::wait_for_more_script() {
  if (live_) return take_in(script_look_ms);
  pollfd fds[2] = {{script_->wait_fd(), POLLIN, 0}, {run_signals::wake_fd(), POLLIN, 0}};
  if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) > 0 && fds[1].revents) run_signals::drain_wake();
  take_in(0);
}

// The script's end is read in its turn, after a break that waits; a script found bad is not
// taken over from.
void ScriptedKeyboard::end_of_script() {
  const bool keyboard_takes_over = take_over_ && script_->problem().empty();
  if (!keyboard_takes_over) take_in(0);
  if (rules_.watched_waits()) return;
  rules_.script_used_up(keyboard_takes_over);
  handed_over_ = !rules_.ended();
}

KeyEvent ScriptedKeyboard::wait_key() {
  for (;;) {
    if (handed_over_) return live_->wait_key();
    if (auto event = rules_.take()) return *event;
    switch (script_->next()) {
      case KeyScriptSource::State::waiting:
        wait_for_more_script();
        break;
      case KeyScriptSource::State::ended:
        end_of_script();
        break;
      case KeyScriptSource::State::key: {
        // The pause before the key; what comes in it is read first, the key kept for later.
        take_in(key_delay_ms_);
        if (rules_.watched_waits()) break;
        const ScriptKey k = script_->take();
        if (k.is_break) return {KeyEvent::Kind::break_key, {}};
        return {KeyEvent::Kind::key, k.key};
      }
    }
  }
}

}  // namespace wf
