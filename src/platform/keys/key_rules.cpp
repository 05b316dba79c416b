// SPDX-License-Identifier: MIT
#include "platform/keys/key_rules.hpp"

namespace wf {

// Settles what a key read gets next by counting keys rather than marking them: begin_script and
// end_after_typed note how many wait at that moment, take counts both down, and a break zeroes
// both, so that once it is read the script or the end is next.
void KeyRules::script_used_up(bool keyboard_takes_over) noexcept {
  scripting_ = false;
  if (keyboard_takes_over || ended()) return;
  ran_out_ = true;
  closed_ = true;
}

void KeyRules::begin_script() noexcept {
  if (scripting_) return;
  scripting_ = true;
  ahead_ = keys_.size();
}

void KeyRules::end_after_typed() noexcept {
  if (ending_) return;
  ending_ = true;
  typed_left_ = keys_.size();
}

void KeyRules::press_break() noexcept {
  keys_.press_break();
  ahead_ = 0;
  typed_left_ = 0;
}

std::optional<KeyEvent> KeyRules::take() {
  if (auto event = take_watched()) return event;
  // With two keys typed before begin_script, ahead_ is 2: two calls hand them out, the third gives
  // nothing until script_used_up.
  if (scripting_ && ahead_ == 0) return std::nullopt;
  auto event = keys_.take();
  if (event) {
    if (ahead_ > 0) --ahead_;
    if (typed_left_ > 0) --typed_left_;
  }
  return event;
}

std::optional<KeyEvent> KeyRules::peek() const {
  if (ended()) return KeyEvent{KeyEvent::Kind::ended, {}};
  if (keys_.break_pressed()) return KeyEvent{KeyEvent::Kind::break_key, {}};
  if (scripting_ && ahead_ == 0) return std::nullopt;
  return keys_.peek();
}

std::optional<KeyEvent> KeyRules::take_watched() {
  if (ended()) return KeyEvent{KeyEvent::Kind::ended, {}};
  return keys_.take_break();
}

}  // namespace wf
