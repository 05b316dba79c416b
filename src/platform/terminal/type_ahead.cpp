// SPDX-License-Identifier: MIT
#include "platform/terminal/type_ahead.hpp"

namespace wf {

bool TypeAhead::push(KeyPair key) {
  if (keys_.size() >= limit) return false;
  keys_.push_back(key);
  return true;
}

void TypeAhead::press_break() noexcept {
  keys_.clear();
  // A flag outside the queue, so the break needs no room there and repeated presses before a take
  // give one break.
  break_pressed_ = true;
}

std::optional<KeyEvent> TypeAhead::take() {
  // Keys pushed after the break follow it.
  if (break_pressed_) {
    break_pressed_ = false;
    return KeyEvent{KeyEvent::Kind::break_key, {}};
  }
  if (keys_.empty()) return std::nullopt;
  KeyPair key = keys_.front();
  keys_.pop_front();
  return KeyEvent{KeyEvent::Kind::key, key};
}

}  // namespace wf
