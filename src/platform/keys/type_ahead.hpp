// SPDX-License-Identifier: MIT
#pragma once
// The keys typed and not yet read, for every back end with a keyboard of its own (the window,
// the terminal, the page): bounded, so that a flood of keys (a paste, a key held down) cannot
// take the memory, and emptied by the break key, which the next read then returns at once. Keys
// typed after the break wait behind it.
#include <cstddef>
#include <optional>
#include <vector>

#include "machine/keyboard.hpp"

namespace wf {

// How many keys wait at the most; past it a key is dropped (the caller sounds the error tone).
inline constexpr std::size_t type_ahead_limit = 64 * 1024;

class TypeAhead {
 public:
  // False when the buffer is full: the key is dropped.
  bool push(KeyPair key);
  // Drops the keys waiting; the next `take` gives the break.
  void press_break() noexcept;
  // The break if it was pressed, else the oldest key, else nothing.
  std::optional<KeyEvent> take();
  // The break if it was pressed, else nothing: the keys stay.
  std::optional<KeyEvent> take_break();
  // The oldest key, left in place (the break is not looked at); nothing when none waits.
  std::optional<KeyEvent> peek() const;

  bool break_pressed() const noexcept { return break_pressed_; }
  bool empty() const noexcept { return !break_pressed_ && size() == 0; }
  // The keys waiting (the break is not one of them).
  std::size_t size() const noexcept { return keys_.size() - head_; }

 private:
  // The keys waiting: keys_[head_] on. The keys read are let go once they are most of it.
  std::vector<KeyPair> keys_;
  std::size_t head_ = 0;
  bool break_pressed_ = false;
};

}  // namespace wf
