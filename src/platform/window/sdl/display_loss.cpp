// SPDX-License-Identifier: MIT
#include "platform/window/sdl/display_loss.hpp"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <sys/socket.h>

#include <atomic>

namespace wf {
namespace {

std::atomic<bool> lost{false};
std::atomic<DisplayLoss> how{DisplayLoss::none};
::Display* watched = nullptr;
int watched_fd = -1;  // the connection's socket, set before any other thread looks

void mark(DisplayLoss loss) noexcept {
  DisplayLoss none = DisplayLoss::none;
  how.compare_exchange_strong(none, loss);
  lost = true;
}

int on_io_error(::Display*) {
  mark(DisplayLoss::connection);
  return 0;
}

// Called after the handler above in place of Xlib's exit(1): returning leaves the connection
// marked broken, so that every later Xlib call returns at once.
void on_io_error_exit(::Display*, void*) { mark(DisplayLoss::connection); }

// A request about the window after it was destroyed from outside.
int on_error(::Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) mark(DisplayLoss::window);
  return 0;
}

}  // namespace

void watch_display_loss(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = info.info.x11.display;
  watched_fd = ConnectionNumber(watched);
  XSetIOErrorHandler(&on_io_error);
  XSetIOErrorExitHandler(info.info.x11.display, &on_io_error_exit, nullptr);
  XSetErrorHandler(&on_error);
}

bool display_lost() noexcept { return lost; }

DisplayLoss display_loss() noexcept { return how.load(); }

void cut_display_off() noexcept {
  mark(DisplayLoss::silent);
  // The connection's socket shut: a call waiting for the display's answer gets the end of the
  // connection instead, and returns through the handlers above.
  if (watched_fd >= 0) ::shutdown(watched_fd, SHUT_RDWR);
}

void settle_display() noexcept {
  if (watched && !lost) XSync(watched, False);
}

}  // namespace wf
