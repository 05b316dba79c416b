// SPDX-License-Identifier: MIT
#pragma once
// The keys typed and not yet read, as a keyboard buffer holds them: bounded, and emptied by the
// break key, which the next read then returns at once.
#include <cstddef>
#include <deque>
#include <optional>

#include "machine/keyboard.hpp"

namespace wf {

class TypeAhead {
 public:
  static constexpr std::size_t limit = 64 * 1024;

  // False when the buffer is full: the key is dropped.
  bool push(KeyPair key);
  // Drops the keys waiting; the next `take` gives the break.
  void press_break() noexcept;
  // The break if it was pressed, else the oldest key, else nothing.
  std::optional<KeyEvent> take();

  bool break_pressed() const noexcept { return break_pressed_; }
  bool empty() const noexcept { return !break_pressed_ && keys_.empty(); }
  std::size_t size() const noexcept { return keys_.size(); }

 private:
  std::deque<KeyPair> keys_;
  bool break_pressed_ = false;
};

}  // namespace wf
