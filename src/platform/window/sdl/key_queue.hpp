// SPDX-License-Identifier: MIT
#pragma once
// The keys typed into the window and not read yet, bounded as the keyboard buffer of the time
// was: past `bound` keys a key is dropped (the caller sounds the error tone). The break key drops
// every key still waiting, so that the next read gives the break at once.
#include <cstddef>
#include <deque>
#include <optional>

#include "machine/keyboard.hpp"

namespace wf {

class KeyQueue {
 public:
  static constexpr std::size_t bound = 65536;

  // False when the queue is full and the key was dropped.
  bool push(KeyPair key);
  void press_break();

  bool empty() const noexcept { return events_.empty(); }
  std::size_t size() const noexcept { return events_.size(); }
  // The break, when it is the next event; keys typed after it stay.
  std::optional<KeyEvent> take_break();
  std::optional<KeyEvent> take();

 private:
  std::deque<KeyEvent> events_;
};

}  // namespace wf
