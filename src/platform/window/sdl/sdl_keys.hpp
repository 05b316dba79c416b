// SPDX-License-Identifier: MIT
#pragma once
// SDL key presses as PC keys. Keys that type text (letters, digits, signs, the space bar) come
// through SDL's text input instead, so the user's keyboard layout decides the character; here
// are the keys without text and the Ctrl combinations.
#include <SDL.h>

#include <optional>
#include <string>

#include "machine/keyboard.hpp"

namespace wf {

enum class WindowAction {
  none,
  key,                // a PC key for the program
  break_key,          // Ctrl+C or Ctrl+Pause
  toggle_fullscreen,  // Alt+Enter
  screenshot,         // Alt+S
  paste,              // Alt+V
  toggle_scaling,     // Alt+I
  step_colour,        // Alt+C
  toggle_sound,       // Alt+M
  show_keys,          // F1 or Alt+H: the window's keys over the screen until the next key
};

struct WindowKey {
  WindowAction action = WindowAction::none;
  KeyPair key{};
};

// The meaning of a key press with the given modifiers. Alt combinations belong to the window (and
// type nothing): Left Alt, and Right Alt only where the keyboard layout has no AltGr in its
// place (`right_alt_is_altgr`); AltGr's text comes through text input. The keypad with NumLock
// off gives the keys of the grey block; with NumLock on its digits come as text.
WindowKey window_key(SDL_Keycode key, Uint16 mods, bool right_alt_is_altgr) noexcept;

// Whether a key press with these modifiers is an Alt combination, whose text must be dropped.
bool is_alt_combination(Uint16 mods, bool right_alt_is_altgr) noexcept;

}  // namespace wf
