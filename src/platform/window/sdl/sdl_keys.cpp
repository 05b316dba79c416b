// SPDX-License-Identifier: MIT
#include "platform/window/sdl/sdl_keys.hpp"

#include "platform/keys/keys.hpp"

namespace wf {
namespace {

// Translates an SDL key press and its modifiers into a WindowKey. window_key tries Alt
// combinations first, then the break keys and the special Ctrl keys, and last turns the key into a
// name that `named` looks up with key_for_name. The order matters, as each test relies on the
// earlier ones having returned. An empty WindowKey means that the press gives no action here.
const char* plain_name(SDL_Keycode key) noexcept {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
      return "Enter";
    case SDLK_ESCAPE:
      return "Esc";
    case SDLK_TAB:
      return "Tab";
    case SDLK_BACKSPACE:
      return "Bksp";
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_HOME:
      return "Home";
    case SDLK_END:
      return "End";
    case SDLK_INSERT:
      return "Ins";
    case SDLK_DELETE:
      return "Del";
    case SDLK_PAGEUP:
      return "PgUp";
    case SDLK_PAGEDOWN:
      return "PgDn";
    case SDLK_F1:
      return "F1";
    case SDLK_F2:
      return "F2";
    case SDLK_F3:
      return "F3";
    case SDLK_F4:
      return "F4";
    case SDLK_F5:
      return "F5";
    case SDLK_F6:
      return "F6";
    case SDLK_F7:
      return "F7";
    case SDLK_F8:
      return "F8";
    case SDLK_F9:
      return "F9";
    case SDLK_F10:
      return "F10";
    default:
      return nullptr;
  }
}

// The keypad's keys with NumLock off: the keys of the grey block, as on the keyboard of the time.
const char* keypad_name(SDL_Keycode key) noexcept {
  switch (key) {
    case SDLK_KP_7:
      return "Home";
    case SDLK_KP_8:
      return "Up";
    case SDLK_KP_9:
      return "PgUp";
    case SDLK_KP_4:
      return "Left";
    case SDLK_KP_6:
      return "Right";
    case SDLK_KP_1:
      return "End";
    case SDLK_KP_2:
      return "Down";
    case SDLK_KP_3:
      return "PgDn";
    case SDLK_KP_0:
      return "Ins";
    case SDLK_KP_PERIOD:
      return "Del";
    default:
      return nullptr;
  }
}

// Keypad 5 has no name with NumLock off but still belongs to the keypad, so with NumLock on it is
// left to come as text like the other digits.
bool on_keypad(SDL_Keycode key) noexcept { return keypad_name(key) || key == SDLK_KP_5; }

WindowKey named(const std::string& name) noexcept {
  // A name that key_for_name does not know gives an empty WindowKey, so unsupported combinations
  // need no list here.
  if (auto k = key_for_name(name)) return {WindowAction::key, *k};
  return {};
}

}  // namespace

bool is_alt_combination(Uint16 mods, bool right_alt_is_altgr) noexcept {
  // Left Alt counts even when AltGr is held too. Right Alt counts only when neither the layout nor
  // SDL's mode modifier says that it is AltGr.
  return (mods & KMOD_LALT) || ((mods & KMOD_RALT) && !right_alt_is_altgr && !(mods & KMOD_MODE));
}

WindowKey window_key(SDL_Keycode key, Uint16 mods, bool right_alt_is_altgr) noexcept {
  if (is_alt_combination(mods, right_alt_is_altgr)) {
    switch (key) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return {WindowAction::toggle_fullscreen, {}};
      case SDLK_s:
        return {WindowAction::screenshot, {}};
      case SDLK_v:
        return {WindowAction::paste, {}};
      case SDLK_i:
        return {WindowAction::toggle_scaling, {}};
      case SDLK_c:
        return {WindowAction::step_colour, {}};
      case SDLK_m:
        return {WindowAction::toggle_sound, {}};
      case SDLK_h:
        return {WindowAction::show_keys, {}};
      default:
        return {};
    }
  }
  // Keys the PC keyboard of the time did not have, or that the window takes for its own.
  if (key == SDLK_F11 && !(mods & (KMOD_CTRL | KMOD_SHIFT)))
    return {WindowAction::toggle_fullscreen, {}};
  if (key == SDLK_F1 && !(mods & (KMOD_CTRL | KMOD_SHIFT))) return {WindowAction::show_keys, {}};
  const bool ctrl = mods & KMOD_CTRL;
  if (ctrl && (key == SDLK_c || key == SDLK_PAUSE || key == SDLK_CANCEL))
    return {WindowAction::break_key, {}};
  // The PC gives Ctrl+Enter and Ctrl+Backspace codes of their own.
  if (ctrl && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) return {WindowAction::key, ctrl_enter};
  if (ctrl && key == SDLK_BACKSPACE) return {WindowAction::key, ctrl_backspace};
  // NumLock on: the keypad types its digits, which come as text.
  if (on_keypad(key) && (mods & KMOD_NUM)) return {};
  const char* name = on_keypad(key) ? keypad_name(key) : plain_name(key);
  if (ctrl && key >= SDLK_a && key <= SDLK_z)
    return named(std::string("Ctrl+") + char('A' + (key - SDLK_a)));
  if (!name) return {};
  // Ctrl with a key the PC has no Ctrl code for (Ctrl+Up ...) types nothing.
  return named(ctrl ? std::string("Ctrl+") + name : std::string(name));
}

}  // namespace wf
