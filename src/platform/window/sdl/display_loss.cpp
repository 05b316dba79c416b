// SPDX-License-Identifier: MIT
#include "platform/window/sdl/display_loss.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace wf {
namespace {

std::atomic<bool> lost{false};
::Display* watched = nullptr;

int on_io_error(::Display*) {
  lost = true;
  return 0;
}

// Called after the handler above in place of Xlib's exit(1): returning leaves the connection
// marked broken, so that every later Xlib call returns at once.
void on_io_error_exit(::Display*, void*) { lost = true; }

// A request about the window after it was destroyed from outside.
int on_error(::Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) lost = true;
  return 0;
}

}  // namespace

void watch_display_loss(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.display;
  XSetIOErrorHandler(&on_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, &on_io_error_exit, nullptr);
  XSetErrorHandler(&on_error);
}

bool display_lost() noexcept { return lost; }

void settle_display() noexcept {
  if (watched && !lost) XSync(watched, False);
}

}  // namespace wf
