// SPDX-License-Identifier: MIT
#include "platform/window/wayland/wayland_keys.hpp"

#include <string>

#include "platform/keys/keys.hpp"

namespace wf {
namespace {

// Sorts a key press into a window action, a PC key or nothing, by its key symbol. Alt combinations
// are settled first and go no further; then come the window's own function keys, the Ctrl
// combinations with a meaning of their own, and last the keys looked up by a name such as "PgUp"
// or "Ctrl+Left". A press that ends with no meaning here can still type a character through
// typed_text().
const char* plain_name(xkb_keysym_t sym) noexcept {
  switch (sym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return "Enter";
    case XKB_KEY_Escape:
      return "Esc";
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
      return "Tab";
    case XKB_KEY_BackSpace:
      return "Bksp";
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      return "Left";
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      return "Right";
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      return "Up";
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      return "Down";
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      return "Home";
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      return "End";
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
      return "Ins";
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      return "Del";
    case XKB_KEY_Page_Up:
    case XKB_KEY_KP_Page_Up:
      return "PgUp";
    case XKB_KEY_Page_Down:
    case XKB_KEY_KP_Page_Down:
      return "PgDn";
    default:
      break;
  }
  // The keymap's state has already chosen between the keypad's digits (NumLock on: text) and
  // the keys of the grey block (NumLock off: the symbols above).
  static constexpr const char* functions[] = {"F1", "F2", "F3", "F4", "F5",
                                              "F6", "F7", "F8", "F9", "F10"};
  // The function key symbols are consecutive, so F3 gives index 2. F11 and F12 have no name here.
  if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F10) return functions[sym - XKB_KEY_F1];
  return nullptr;
}

// A name the key table does not know gives an empty WindowKey, which is how unsupported Ctrl
// combinations drop out.
WindowKey named(const std::string& name) noexcept {
  if (auto k = key_for_name(name)) return {WindowAction::key, *k};
  return {};
}

// The symbol is lowered first, so Shift or Caps Lock does not change an Alt shortcut. Other Alt
// keys give an empty result and are not tried as PC keys.
WindowKey alt_key(xkb_keysym_t sym) noexcept {
  switch (xkb_keysym_to_lower(sym)) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return {WindowAction::toggle_fullscreen, {}};
    case XKB_KEY_s:
      return {WindowAction::screenshot, {}};
    case XKB_KEY_v:
      return {WindowAction::paste, {}};
    case XKB_KEY_i:
      return {WindowAction::toggle_scaling, {}};
    case XKB_KEY_c:
      return {WindowAction::step_colour, {}};
    case XKB_KEY_m:
      return {WindowAction::toggle_sound, {}};
    case XKB_KEY_h:
      return {WindowAction::show_keys, {}};
    default:
      return {};
  }
}

}  // namespace

// The first range runs from the Shift keys to Hyper and takes in Caps Lock; the ISO range includes
// the level 3 shift, which is AltGr. Mode_switch and Num_Lock lie outside both and are tested
// alone.
bool is_modifier_key(xkb_keysym_t sym) noexcept {
  return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R) ||
         (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock) ||
         sym == XKB_KEY_Mode_switch || sym == XKB_KEY_Num_Lock;
}

WindowKey wayland_window_key(const KeyPress& press) noexcept {
  const xkb_keysym_t sym = press.sym;
  const KeyModifiers& m = press.mods;
  if (m.alt) return alt_key(sym);
  // Keys the PC keyboard of the time did not have, or that the window takes for its own.
  if (sym == XKB_KEY_F11 && !m.ctrl && !m.shift) return {WindowAction::toggle_fullscreen, {}};
  // With Ctrl or Shift held, F1 goes on to the name lookup below; Shift is not looked at there, so
  // Shift+F1 gives the PC's F1.
  if (sym == XKB_KEY_F1 && !m.ctrl && !m.shift) return {WindowAction::show_keys, {}};
  const xkb_keysym_t lower = xkb_keysym_to_lower(sym);
  // This must come before the letters below, which would otherwise turn Ctrl+C into an ordinary
  // key.
  if (m.ctrl &&
      (lower == XKB_KEY_c || sym == XKB_KEY_Pause || sym == XKB_KEY_Break || sym == XKB_KEY_Cancel))
    return {WindowAction::break_key, {}};
  // The PC gives Ctrl+Enter and Ctrl+Backspace codes of their own.
  if (m.ctrl && (sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter))
    return {WindowAction::key, ctrl_enter};
  if (m.ctrl && sym == XKB_KEY_BackSpace) return {WindowAction::key, ctrl_backspace};
  // Works on the lowered symbol, so Ctrl+d and Ctrl+Shift+D both look up "Ctrl+D".
  if (m.ctrl && lower >= XKB_KEY_a && lower <= XKB_KEY_z)
    return named(std::string("Ctrl+") + char('A' + (lower - XKB_KEY_a)));
  const char* name = plain_name(sym);
  if (!name) return {};
  // Ctrl with a key the PC has no Ctrl code for (Ctrl+Up ...) types nothing.
  return named(m.ctrl ? std::string("Ctrl+") + name : std::string(name));
}

std::optional<KeyPair> typed_text(const KeyPress& press) noexcept {
  // The range is checked before the cast to char: without it a character such as 0x141 would be
  // cut to 0x41 and type an "A".
  if (press.mods.ctrl || press.mods.alt || press.text < 0x20 || press.text > 0x7E)
    return std::nullopt;
  return key_for_char(char(press.text));
}

}  // namespace wf
