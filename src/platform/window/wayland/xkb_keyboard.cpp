// SPDX-License-Identifier: MIT
#include "platform/window/wayland/xkb_keyboard.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace wf {
namespace {

// The keyboard's codes are the kernel's; XKB's are those plus 8.
constexpr std::uint32_t xkb_offset = 8;

}  // namespace

XkbKeyboard::XkbKeyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {}

XkbKeyboard::~XkbKeyboard() {
  drop_keymap();
  if (context_) xkb_context_unref(context_);
}

void XkbKeyboard::drop_keymap() noexcept {
  if (state_) xkb_state_unref(state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  state_ = nullptr;
  keymap_ = nullptr;
}

bool XkbKeyboard::set_keymap(int fd, std::uint32_t size) {
  drop_keymap();
  if (fd < 0) return false;
  // The compositor's copy is mapped private: it may be shared read-only with every client.
  void* text = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  close(fd);
  if (text == MAP_FAILED || !context_) return false;
  const char* chars = static_cast<const char*>(text);
  // The text ends at its terminating zero, or at the end of what was sent.
  const std::size_t length = strnlen(chars, size);
  keymap_ = xkb_keymap_new_from_buffer(context_, chars, length, XKB_KEYMAP_FORMAT_TEXT_V1,
                                       XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap_) state_ = xkb_state_new(keymap_);
  if (!state_) drop_keymap();
  return state_ != nullptr;
}

void XkbKeyboard::set_modifiers(std::uint32_t depressed, std::uint32_t latched,
                                std::uint32_t locked, std::uint32_t group) noexcept {
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

bool XkbKeyboard::active(const char* modifier) const noexcept {
  return xkb_state_mod_name_is_active(state_, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

std::optional<KeyPress> XkbKeyboard::press(std::uint32_t key) const noexcept {
  if (!state_) return std::nullopt;
  const xkb_keycode_t code = key + xkb_offset;
  KeyPress p;
  p.sym = xkb_state_key_get_one_sym(state_, code);
  p.text = xkb_state_key_get_utf32(state_, code);
  // Alt is the modifier Alt sets (Mod1): AltGr shifts a level of its own, so Right Alt makes
  // window keys only where the layout has no AltGr in its place.
  p.mods = {active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL), active(XKB_MOD_NAME_ALT),
            active(XKB_MOD_NAME_NUM)};
  p.repeats = xkb_keymap_key_repeats(keymap_, code) != 0;
  return p;
}

}  // namespace wf
