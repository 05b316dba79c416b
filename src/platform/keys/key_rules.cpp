// SPDX-License-Identifier: MIT
#include "platform/keys/key_rules.hpp"

namespace wf {

void KeyRules::script_used_up(bool keyboard_takes_over) noexcept {
  scripting_ = false;
  if (keyboard_takes_over || ended()) return;
  ran_out_ = true;
  closed_ = true;
}

std::optional<KeyEvent> KeyRules::take() {
  if (auto event = take_watched()) return event;
  if (scripting_) return std::nullopt;
  return keys_.take();
}

std::optional<KeyEvent> KeyRules::take_watched() {
  if (ended()) return KeyEvent{KeyEvent::Kind::ended, {}};
  return keys_.take_break();
}

}  // namespace wf
