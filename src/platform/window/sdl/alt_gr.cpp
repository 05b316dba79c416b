// SPDX-License-Identifier: MIT
#include "platform/window/sdl/alt_gr.hpp"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>

namespace wf {

// Asks the X server for the keyboard's map, key names and state, finds the key named RALT and
// looks up what it types in the current layout group. Any failed query, or a window system other
// than X11, gives false.
bool right_alt_is_altgr(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL needs the version filled in before it will fill the rest.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Display* d = info.info.x11.display;
  XkbDescPtr keyboard = XkbGetMap(d, 0, XkbUseCoreKbd);
  if (!keyboard) return false;
  bool altgr = false;
  XkbStateRec state{};
  if (XkbGetNames(d, XkbKeyNamesMask, keyboard) == Success && keyboard->names &&
      XkbGetState(d, XkbUseCoreKbd, &state) == Success) {
    // The physical key is found by its name in the keyboard's description, whatever it types.
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
      // Key names are fixed four-byte fields that need not end in a null, hence the bounded
      // compare.
      if (std::strncmp(keyboard->names->keys[code].name, "RALT", XkbKeyNameLength) != 0) continue;
      KeySym sym = XkbKeycodeToKeysym(d, KeyCode(code), state.group, 0);
      altgr = sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
      break;
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return altgr;
}

}  // namespace wf
