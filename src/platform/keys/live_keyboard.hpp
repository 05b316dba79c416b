// SPDX-License-Identifier: MIT
#pragma once
// A keyboard a person types on (the window, the terminal): besides waiting for the next key, it
// can take in what waits (events, bytes) for a while without handing out a key, so that a key
// script typed into it still sees the break key, an ending signal and the window being closed.
#include <optional>

#include "machine/keyboard.hpp"

namespace wf {

class LiveKeyboard : public Keyboard {
 public:
  // Takes in everything that arrives within `ms` milliseconds (0: only what already waits).
  // Returns the break key or the end of the input (the window closed, an ending signal) as soon
  // as one comes; nullopt when the time passed without. Keys typed meanwhile are kept for later
  // `wait_key` calls, within the keyboard's bound.
  virtual std::optional<KeyEvent> watch(int ms) = 0;
};

}  // namespace wf
