// SPDX-License-Identifier: MIT
#pragma once
// Browser key presses as PC keys. A key that types a character is taken by the character it
// types (KeyboardEvent.key), so that the user's keyboard layout decides it, AltGr characters
// included; the editing and extended keys are taken by their place (KeyboardEvent.code).
#include <string_view>

#include "machine/keyboard.hpp"

namespace wf {

struct BrowserKeyPress {
  std::string_view key;   // KeyboardEvent.key: "a", "A", "@", "Enter", "ArrowLeft" ...
  std::string_view code;  // KeyboardEvent.code: "KeyA", "Digit2", "ArrowLeft", "Numpad4" ...
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
  bool alt_graph = false;  // the AltGr modifier, which some systems also report as Ctrl+Alt
};

enum class BrowserAction {
  none,       // not the program's: the browser keeps it (Alt and Meta combinations, F11, Ctrl+V)
  key,        // a PC key for the program
  break_key,  // Ctrl+C or Ctrl+Pause
};

struct BrowserKey {
  BrowserAction action = BrowserAction::none;
  KeyPair key{};
};

BrowserKey browser_key(const BrowserKeyPress& press) noexcept;

}  // namespace wf
