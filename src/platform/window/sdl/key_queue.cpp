// SPDX-License-Identifier: MIT
#include "platform/window/sdl/key_queue.hpp"

namespace wf {

// Holds key events in arrival order: push adds at the back, take removes from the front.
bool KeyQueue::push(KeyPair key) {
  if (events_.size() >= bound) return false;
  events_.push_back({KeyEvent::Kind::key, key});
  return true;
}

void KeyQueue::press_break() {
  events_.clear();
  events_.push_back({KeyEvent::Kind::break_key, {}});
}

std::optional<KeyEvent> KeyQueue::take_break() {
  // press_break empties the queue first, so a waiting break can only be at the front.
  if (events_.empty() || events_.front().kind != KeyEvent::Kind::break_key) return std::nullopt;
  return take();
}

std::optional<KeyEvent> KeyQueue::take() {
  if (events_.empty()) return std::nullopt;
  KeyEvent e = events_.front();
  events_.pop_front();
  return e;
}

}  // namespace wf
