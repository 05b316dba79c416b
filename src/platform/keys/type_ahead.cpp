// SPDX-License-Identifier: MIT
#include "platform/keys/type_ahead.hpp"

namespace wf {

// Waiting keys sit in a vector read through an advancing index, so taking one seldom shifts the
// rest, while a break is a separate flag that overtakes them.
bool TypeAhead::push(KeyPair key) {
  if (size() >= type_ahead_limit) return false;
  keys_.push_back(key);
  return true;
}

void TypeAhead::press_break() noexcept {
  keys_.clear();
  head_ = 0;
  break_pressed_ = true;
}

std::optional<KeyEvent> TypeAhead::take() {
  if (auto b = take_break()) return b;
  if (size() == 0) return std::nullopt;
  const KeyPair key = keys_[head_++];
  if (head_ == keys_.size()) {
    keys_.clear();
    head_ = 0;
  } else if (head_ >= 4096 && head_ * 2 >= keys_.size()) {
    // At least as many keys are read as wait, so moves stay cheap per key: head_ 4096 of 8192
    // moves 4096.
    keys_.erase(keys_.begin(), keys_.begin() + std::ptrdiff_t(head_));
    head_ = 0;
  }
  return KeyEvent{KeyEvent::Kind::key, key};
}

std::optional<KeyEvent> TypeAhead::peek() const {
  if (size() == 0) return std::nullopt;
  return KeyEvent{KeyEvent::Kind::key, keys_[head_]};
}

std::optional<KeyEvent> TypeAhead::take_break() {
  if (!break_pressed_) return std::nullopt;
  // Several presses before this read give one break.
  break_pressed_ = false;
  return KeyEvent{KeyEvent::Kind::break_key, {}};
}

}  // namespace wf
