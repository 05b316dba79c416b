// SPDX-License-Identifier: MIT
#pragma once
// Whether the key in Right Alt's place is AltGr in the keyboard layout now in use (a German
// layout, say), so that Right Alt combinations type text and are no window keys. X11 reports
// AltGr as Right Alt; the layout says what the key does.
#include <SDL.h>

namespace wf {

bool right_alt_is_altgr(SDL_Window* window);

}  // namespace wf
