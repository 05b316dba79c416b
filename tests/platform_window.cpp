/*
 * Checks two mappings of the window against tables: a key code with its modifier mask to an action
 * and key pair, and a window size to the rectangle the picture fills. Each table runs through one
 * loop that calls the mapping and compares the result, and a failing row prints its input. The
 * inputs are plain values, so the tests open no window and feed no events.
 */
#include <gtest/gtest.h>

#include "platform/keys.hpp"
#include "platform/letterbox.hpp"
#include "platform/window/sdl_keys.hpp"

namespace wf {
namespace {

TEST(WindowKeys, KeysWithoutTextAndCtrlCombinationsGiveTheirPcKeys) {
  struct Case {
    SDL_Keycode key;
    Uint16 mods;
    WindowAction action;
    KeyPair pair;
  };
  const auto key = WindowAction::key;
  const auto none = WindowAction::none;
  const Case cases[] = {
      {SDLK_LEFT, 0, key, *key_for_name("Left")},
      {SDLK_LEFT, KMOD_LCTRL, key, *key_for_name("Ctrl+Left")},
      {SDLK_RIGHT, KMOD_RCTRL, key, *key_for_name("Ctrl+Right")},
      {SDLK_HOME, KMOD_LCTRL, key, *key_for_name("Ctrl+Home")},
      {SDLK_END, KMOD_LCTRL, key, *key_for_name("Ctrl+End")},
      {SDLK_PAGEDOWN, KMOD_LCTRL, key, *key_for_name("Ctrl+PgDn")},
      {SDLK_UP, KMOD_LCTRL, none, {}},  // the PC has no code for it
      {SDLK_INSERT, 0, key, *key_for_name("Ins")},
      {SDLK_DELETE, 0, key, *key_for_name("Del")},
      {SDLK_KP_ENTER, 0, key, *key_for_name("Enter")},
      {SDLK_RETURN, KMOD_LCTRL, key, {0x0A, 0x1C}},
      {SDLK_BACKSPACE, 0, key, *key_for_name("Bksp")},
      {SDLK_ESCAPE, KMOD_LSHIFT, key, *key_for_name("Esc")},
      {SDLK_F10, 0, key, *key_for_name("F10")},
      {SDLK_F11, 0, none, {}},
      {SDLK_e, KMOD_LCTRL, key, *key_for_name("Ctrl+E")},
      {SDLK_j, KMOD_RCTRL, key, *key_for_name("Ctrl+J")},
      {SDLK_a, 0, none, {}},  // typed text comes through text input
      {SDLK_c, KMOD_LCTRL, WindowAction::break_key, {}},
      {SDLK_PAUSE, KMOD_RCTRL, WindowAction::break_key, {}},
      {SDLK_RETURN, KMOD_LALT, WindowAction::toggle_fullscreen, {}},
      {SDLK_s, KMOD_LALT, WindowAction::screenshot, {}},
      {SDLK_v, KMOD_RALT, WindowAction::paste, {}},
      {SDLK_x, KMOD_LALT, none, {}},
      {SDLK_LEFT, KMOD_LALT, none, {}},
      {SDLK_s, KMOD_RALT | KMOD_MODE, none, {}},  // AltGr types text, it is no Alt combination
  };
  for (const auto& c : cases) {
    WindowKey got = window_key(c.key, c.mods);
    EXPECT_EQ(got.action, c.action) << SDL_GetKeyName(c.key) << " mods " << c.mods;
    // Only rows with the key action have a meaningful pair. The {} in the others is filler, so
    // what window_key leaves in key for them is not pinned down.
    if (c.action == key) {
      EXPECT_EQ(got.key, c.pair) << SDL_GetKeyName(c.key) << " mods " << c.mods;
    }
  }
  EXPECT_TRUE(is_alt_combination(KMOD_LALT));
  EXPECT_FALSE(is_alt_combination(KMOD_RALT | KMOD_MODE));
  EXPECT_FALSE(is_alt_combination(KMOD_LCTRL));
}

TEST(WindowPicture, LetterboxKeepsFourByThreeCentred) {
  struct Case {
    int w, h;
    PictureRect want;
  };
  // The offsets round down: 1921x1080 gives a width of 1080 * 4 / 3 = 1440 and a left edge of
  // (1921 - 1440) / 2 = 240. A tall window is bound by its width: 640 gives a height of 480 and a
  // top of (1000 - 480) / 2 = 260. An empty window gives an empty rectangle.
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},
      {1280, 720, {160, 0, 960, 720}},
      {640, 1000, {0, 260, 640, 480}},
      {1921, 1080, {240, 0, 1440, 1080}},
      {0, 0, {}},
      {3, 1, {1, 0, 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(letterbox(c.w, c.h), c.want) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace wf
