/*
 * Turns an SDL key press and its modifiers into what the window should do: a key for the program,
 * a break, an action of the window's own, or nothing. Alt combinations are decided first, then the
 * Ctrl cases with fixed results, and the rest are looked up by name through `named`. Keys that
 * type plain characters give nothing here.
 */
#include "platform/window/sdl_keys.hpp"

#include "platform/keys.hpp"

namespace wf {
namespace {

// The names must be spelled as `key_for_name` knows them; nullptr means the key has no name here.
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

// An unknown name gives an empty WindowKey, so combinations can be tried without a check
// beforehand.
WindowKey named(const std::string& name) noexcept {
  if (auto k = key_for_name(name)) return {WindowAction::key, *k};
  return {};
}

}  // namespace

// Right Alt together with KMOD_MODE is AltGr, which types characters on many layouts, so it does
// not count.
bool is_alt_combination(Uint16 mods) noexcept {
  return (mods & KMOD_LALT) || ((mods & KMOD_RALT) && !(mods & KMOD_MODE));
}

WindowKey window_key(SDL_Keycode key, Uint16 mods) noexcept {
  if (is_alt_combination(mods)) {
    switch (key) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return {WindowAction::toggle_fullscreen, {}};
      case SDLK_s:
        return {WindowAction::screenshot, {}};
      case SDLK_v:
        return {WindowAction::paste, {}};
      // Other Alt combinations end here, so Ctrl+Alt+C is no break.
      default:
        return {};
    }
  }
  const bool ctrl = mods & KMOD_CTRL;
  // Must come before the letters below, or Ctrl+C would be looked up as an ordinary key.
  if (ctrl && (key == SDLK_c || key == SDLK_PAUSE || key == SDLK_CANCEL))
    return {WindowAction::break_key, {}};
  // The PC gives Ctrl+Enter and Ctrl+Backspace codes of their own.
  if (ctrl && (key == SDLK_RETURN || key == SDLK_KP_ENTER))
    return {WindowAction::key, {0x0A, 0x1C}};
  if (ctrl && key == SDLK_BACKSPACE) return {WindowAction::key, {0x7F, 0x0E}};
  const char* name = plain_name(key);
  // SDL's letter codes are consecutive: SDLK_d is 3 past SDLK_a, which gives "Ctrl+D".
  if (ctrl && key >= SDLK_a && key <= SDLK_z)
    return named(std::string("Ctrl+") + char('A' + (key - SDLK_a)));
  if (!name) return {};
  // Ctrl with a key the PC has no Ctrl code for (Ctrl+Up ...) types nothing.
  return named(ctrl ? std::string("Ctrl+") + name : std::string(name));
}

}  // namespace wf
