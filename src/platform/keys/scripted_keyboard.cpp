// SPDX-License-Identifier: MIT
#include "platform/keys/scripted_keyboard.hpp"

#include <poll.h>

#include "platform/process/run_signals.hpp"

namespace wf {

KeyEvent ScriptedKeyboard::wait_key() {
  if (next_ == script_.size() && take_over_) return live_->wait_key();
  if (live_) {
    if (auto event = live_->watch(next_ == script_.size() ? 0 : key_delay_ms_)) return *event;
  } else {
    // Headless, a pause asked for is a wait that any signal of the run cuts short.
    if (key_delay_ms_ > 0 && next_ < script_.size()) {
      pollfd wake{run_signals::wake_fd(), POLLIN, 0};
      if (::poll(&wake, wake.fd >= 0 ? 1 : 0, key_delay_ms_) > 0) run_signals::drain_wake();
    }
    if (run_signals::ending_signal() != 0) return {KeyEvent::Kind::ended, {}};
    if (run_signals::take_break()) return {KeyEvent::Kind::break_key, {}};
  }
  if (next_ == script_.size()) {
    ran_out_ = true;
    return {KeyEvent::Kind::ended, {}};
  }
  const ScriptKey& k = script_[next_++];
  if (k.is_break) return {KeyEvent::Kind::break_key, {}};
  return {KeyEvent::Kind::key, k.key};
}

}  // namespace wf
