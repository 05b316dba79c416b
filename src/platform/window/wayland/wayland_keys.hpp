// SPDX-License-Identifier: MIT
#pragma once
// Key presses on a Wayland seat as PC keys and window keys, as the SDL window maps them: the
// keys that type text give the character the keymap's state says, the others (and the Ctrl
// combinations) their PC key by their key symbol; Alt combinations belong to the window.
#include <xkbcommon/xkbcommon.h>

#include <optional>

#include "machine/keyboard.hpp"
#include "platform/window/sdl/sdl_keys.hpp"
#include "platform/window/wayland/xkb_keyboard.hpp"

namespace wf {

// A modifier key alone (Shift, Ctrl, Alt, AltGr, the locks ...), which types nothing.
bool is_modifier_key(xkb_keysym_t sym) noexcept;

// The meaning of a key press: a window action or a PC key by its symbol, else none (then its
// text, if any, is what it types: `typed_text`).
WindowKey wayland_window_key(const KeyPress& press) noexcept;

// The PC key of the text a press types: printable ASCII only, never with Ctrl or Alt.
std::optional<KeyPair> typed_text(const KeyPress& press) noexcept;

}  // namespace wf
