/*
 * Hands out a key script one event per call, with `next_` marking the place reached. A live
 * keyboard's event or a signal of the run goes first and leaves the scripted key for the next
 * call.
 */
#include "platform/scripted_keyboard.hpp"

#include "platform/run_signals.hpp"

namespace wf {

KeyEvent ScriptedKeyboard::wait_key() {
  if (next_ == script_.size() && take_over_) return live_->wait_key();
  if (live_) {
    if (auto event = live_->watch(next_ == script_.size() ? 0 : key_delay_ms_)) return *event;
  } else {
    if (run_signals::ending_signal() != 0) return {KeyEvent::Kind::ended, {}};
    if (run_signals::take_break()) return {KeyEvent::Kind::break_key, {}};
  }
  // Tested after the watch, so a break still waiting wins over the end.
  if (next_ == script_.size()) {
    ran_out_ = true;
    return {KeyEvent::Kind::ended, {}};
  }
  const ScriptKey& k = script_[next_++];
  if (k.is_break) return {KeyEvent::Kind::break_key, {}};
  return {KeyEvent::Kind::key, k.key};
}

}  // namespace wf
