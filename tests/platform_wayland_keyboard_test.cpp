// SPDX-License-Identifier: MIT
// The Wayland window's keyboard: each keymap the compositor sends replaces the last whole, keys
// are read through the keymap they came with (a virtual keyboard's small one too), and nothing
// comes of modifiers or keys without a keymap.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/keys/keys.hpp"
#include "platform/window/wayland/wayland_keys.hpp"
#include "platform/window/wayland/xkb_keyboard.hpp"

namespace wf {
namespace {

// A keymap as the compositor sends it: its text in a file of its own, the end zero included.
int keymap_fd(const std::string& text) {
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.c_str(), text.size() + 1), ssize_t(text.size() + 1));
  return fd;
}

// A virtual keyboard's keymap as wtype makes one: two keys, a layout without a name.
const std::string small_keymap = R"keymap(xkb_keymap {
xkb_keycodes "(unnamed)" {
  minimum = 8;
  maximum = 10;
  <K1> = 9;
  <K2> = 10;
};
xkb_types "(unnamed)" {include "complete"};
xkb_compat "(unnamed)" {include "complete"};
xkb_symbols "(unnamed)" {
  key<K1>{[End]};
  key<K2>{[space]};
};
};
)keymap";

std::string us_keymap() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  std::string out = text ? text : "";
  std::free(text);
  if (keymap) xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return out;
}

constexpr std::uint32_t key_a = 30, key_esc = 1;  // the kernel's codes

TEST(WaylandKeyboard, NothingComesWithoutAKeymap) {
  XkbKeyboard k;
  k.set_modifiers(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 7);  // before any keymap: ignored
  EXPECT_FALSE(k.press(key_a));
  EXPECT_FALSE(k.set_keymap(keymap_fd("not a keymap"), 13));
  EXPECT_FALSE(k.press(key_a));
  EXPECT_FALSE(k.set_keymap(-1, 0));
}

TEST(WaylandKeyboard, EachKeymapReplacesTheLastWhole) {
  const std::string us = us_keymap();
  if (us.empty()) GTEST_SKIP() << "no XKB data to compile a layout from";
  XkbKeyboard k;
  ASSERT_TRUE(k.set_keymap(keymap_fd(us), std::uint32_t(us.size() + 1)));
  ASSERT_TRUE(k.press(key_a));
  EXPECT_EQ(k.press(key_a)->text, std::uint32_t('a'));
  k.set_modifiers(1, 0, 0, 0);  // Shift, the first modifier
  EXPECT_EQ(k.press(key_a)->text, std::uint32_t('A'));
  EXPECT_TRUE(k.press(key_a)->mods.shift);

  // A virtual keyboard's keymap: its own keys, the old keymap's gone; modifiers and groups
  // meant for the old one change nothing that breaks.
  ASSERT_TRUE(k.set_keymap(keymap_fd(small_keymap), std::uint32_t(small_keymap.size() + 1)));
  k.set_modifiers(0xFF, 0, 0, 3);
  EXPECT_EQ(k.press(key_esc)->sym, xkb_keysym_t(XKB_KEY_End));
  EXPECT_EQ(k.press(2)->sym, xkb_keysym_t(XKB_KEY_space));
  ASSERT_TRUE(k.press(key_a));
  EXPECT_EQ(k.press(key_a)->sym, xkb_keysym_t(XKB_KEY_NoSymbol));
  EXPECT_EQ(k.press(key_a)->text, 0u);

  // And back: the layout's keys again.
  ASSERT_TRUE(k.set_keymap(keymap_fd(us), std::uint32_t(us.size() + 1)));
  EXPECT_EQ(k.press(key_a)->text, std::uint32_t('a'));
}

TEST(WaylandKeys, PressesMeanWhatTheyMeanInTheSdlWindow) {
  struct Case {
    xkb_keysym_t sym;
    std::uint32_t text;
    KeyModifiers mods;
    WindowAction action;
    const char* key;  // the PC key by name, for WindowAction::key
  };
  const KeyModifiers none{}, ctrl{false, true, false, false}, alt{false, false, true, false};
  const Case cases[] = {
      {XKB_KEY_End, 0, none, WindowAction::key, "End"},
      {XKB_KEY_KP_End, 0, none, WindowAction::key, "End"},  // the keypad, NumLock off
      {XKB_KEY_Return, '\r', none, WindowAction::key, "Enter"},
      {XKB_KEY_ISO_Left_Tab, 0, none, WindowAction::key, "Tab"},
      {XKB_KEY_F10, 0, none, WindowAction::key, "F10"},
      {XKB_KEY_c, 3, ctrl, WindowAction::break_key, nullptr},
      {XKB_KEY_C, 3, ctrl, WindowAction::break_key, nullptr},
      {XKB_KEY_Pause, 0, ctrl, WindowAction::break_key, nullptr},
      {XKB_KEY_a, 1, ctrl, WindowAction::key, "Ctrl+A"},
      {XKB_KEY_Home, 0, ctrl, WindowAction::key, "Ctrl+Home"},
      {XKB_KEY_Return, '\r', alt, WindowAction::toggle_fullscreen, nullptr},
      {XKB_KEY_s, 's', alt, WindowAction::screenshot, nullptr},
      {XKB_KEY_x, 'x', alt, WindowAction::none, nullptr},
      {XKB_KEY_F11, 0, none, WindowAction::toggle_fullscreen, nullptr},
      {XKB_KEY_F1, 0, none, WindowAction::show_keys, nullptr},
      {XKB_KEY_a, 'a', none, WindowAction::none, nullptr},     // typed as its text
      {XKB_KEY_KP_1, '1', none, WindowAction::none, nullptr},  // the keypad, NumLock on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sym);
    const KeyPress p{c.sym, c.text, c.mods, true};
    const WindowKey k = wayland_window_key(p);
    EXPECT_EQ(k.action, c.action);
    if (c.key) {
      EXPECT_EQ(k.key, *key_for_name(c.key));
    }
  }
}

TEST(WaylandKeys, OnlyPrintableTextWithoutCtrlOrAltIsTyped) {
  const KeyModifiers none{}, ctrl{false, true, false, false}, alt{false, false, true, false};
  EXPECT_EQ(typed_text({XKB_KEY_a, 'a', none, true}), key_for_char('a'));
  EXPECT_EQ(typed_text({XKB_KEY_KP_1, '1', none, true}), key_for_char('1'));
  EXPECT_FALSE(typed_text({XKB_KEY_a, 1, ctrl, true}));
  EXPECT_FALSE(typed_text({XKB_KEY_a, 'a', alt, true}));
  EXPECT_FALSE(typed_text({XKB_KEY_odiaeresis, 0xF6, none, true}));  // not ASCII
  EXPECT_FALSE(typed_text({XKB_KEY_Return, '\r', none, true}));
  EXPECT_TRUE(is_modifier_key(XKB_KEY_Shift_L));
  EXPECT_TRUE(is_modifier_key(XKB_KEY_ISO_Level3_Shift));
  EXPECT_FALSE(is_modifier_key(XKB_KEY_a));
}

}  // namespace
}  // namespace wf
