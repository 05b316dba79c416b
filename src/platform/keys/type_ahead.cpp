// SPDX-License-Identifier: MIT
#include "platform/keys/type_ahead.hpp"

namespace wf {

bool TypeAhead::push(KeyPair key) {
  if (keys_.size() >= type_ahead_limit) return false;
  keys_.push_back(key);
  return true;
}

void TypeAhead::press_break() noexcept {
  keys_.clear();
  break_pressed_ = true;
}

std::optional<KeyEvent> TypeAhead::take() {
  if (auto b = take_break()) return b;
  if (keys_.empty()) return std::nullopt;
  KeyPair key = keys_.front();
  keys_.pop_front();
  return KeyEvent{KeyEvent::Kind::key, key};
}

std::optional<KeyEvent> TypeAhead::peek() const {
  if (keys_.empty()) return std::nullopt;
  return KeyEvent{KeyEvent::Kind::key, keys_.front()};
}

std::optional<KeyEvent> TypeAhead::take_break() {
  if (!break_pressed_) return std::nullopt;
  break_pressed_ = false;
  return KeyEvent{KeyEvent::Kind::break_key, {}};
}

}  // namespace wf
