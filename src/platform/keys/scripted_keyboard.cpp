// SPDX-License-Identifier: MIT
#include "platform/keys/scripted_keyboard.hpp"

#include <poll.h>

#include "platform/process/run_signals.hpp"

namespace wf {
namespace {

// How often a live keyboard's watch gives way to a look at a script that waits for more text.
constexpr int script_look_ms = 50;

}  // namespace

std::optional<KeyEvent> ScriptedKeyboard::watch(int ms) {
  if (live_) return live_->watch(ms);
  pollfd wake{run_signals::wake_fd(), POLLIN, 0};
  if (ms > 0 && ::poll(&wake, wake.fd >= 0 ? 1 : 0, ms) > 0) run_signals::drain_wake();
  if (run_signals::ending_signal() != 0) return KeyEvent{KeyEvent::Kind::ended, {}};
  if (run_signals::take_break()) return KeyEvent{KeyEvent::Kind::break_key, {}};
  return std::nullopt;
}

// Waits until the script has its next key or has ended (`state` says which); returns what ends
// the wait first otherwise: the break key, or the end of the input.
std::optional<KeyEvent> ScriptedKeyboard::wait_for_script(KeyScriptSource::State& state) {
  while ((state = script_->next()) == KeyScriptSource::State::waiting) {
    if (live_) {
      if (auto event = live_->watch(script_look_ms)) return event;
      continue;
    }
    pollfd fds[2] = {{script_->wait_fd(), POLLIN, 0}, {run_signals::wake_fd(), POLLIN, 0}};
    if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) > 0 && fds[1].revents) run_signals::drain_wake();
    if (auto event = watch(0)) return event;
  }
  return std::nullopt;
}

KeyEvent ScriptedKeyboard::wait_key() {
  if (handed_over_) return live_->wait_key();
  KeyScriptSource::State state;
  if (auto event = wait_for_script(state)) return *event;
  const bool more = state == KeyScriptSource::State::key;
  if (!more && take_over_ && script_->problem().empty()) {
    handed_over_ = true;
    return live_->wait_key();
  }
  // The pause before a key (none after the last: a break waiting still counts).
  if (auto event = watch(more ? key_delay_ms_ : 0)) return *event;
  if (!more) {
    ran_out_ = true;
    return {KeyEvent::Kind::ended, {}};
  }
  const ScriptKey k = script_->take();
  if (k.is_break) return {KeyEvent::Kind::break_key, {}};
  return {KeyEvent::Kind::key, k.key};
}

}  // namespace wf
