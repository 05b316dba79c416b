// SPDX-License-Identifier: MIT
#pragma once
// The seat's keyboard as the compositor describes it: its keymap (sent again whenever it
// changes: another layout, a second keyboard, an on-screen or remote keyboard that brings a
// keymap of its own) and its modifier state. Every key is looked up through the state of the
// keymap it was sent with, so a keymap of any shape (one whose layout has no name, or keys
// of few levels) answers only with what it holds. A keymap replaces the old one and its state
// whole; modifiers sent before any keymap, and keys while there is none, are ignored.
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

namespace wf {

struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false, num_lock = false;
};

struct KeyPress {
  xkb_keysym_t sym = XKB_KEY_NoSymbol;
  std::uint32_t text = 0;  // the character it types (UTF-32), 0 for none
  KeyModifiers mods;
  bool repeats = false;  // the keymap repeats it while held
};

class XkbKeyboard {
 public:
  XkbKeyboard();
  ~XkbKeyboard();
  XkbKeyboard(const XkbKeyboard&) = delete;
  XkbKeyboard& operator=(const XkbKeyboard&) = delete;

  // A keymap in XKB's text form, `size` bytes of `fd` (which is closed here). The old keymap
  // and state go in any case; false when the new one cannot be read (keys are then ignored
  // until the next).
  bool set_keymap(int fd, std::uint32_t size);
  // No keymap: keys are ignored until the next one.
  void drop_keymap() noexcept;
  void set_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                     std::uint32_t group) noexcept;
  // What the key of evdev code `key` means now; nothing without a keymap.
  std::optional<KeyPress> press(std::uint32_t key) const noexcept;

 private:
  bool active(const char* modifier) const noexcept;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

}  // namespace wf
