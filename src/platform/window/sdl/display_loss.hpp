// SPDX-License-Identifier: MIT
#pragma once
// An X server that goes away, or the window destroyed from outside, is taken as the window
// being closed: the run ends as it would then, keeping its outcome and writing its outputs.
// Xlib would otherwise end the process at once with its own status.
#include <SDL.h>

namespace wf {

// Watches the X display of `window` (nothing to do on other window systems).
void watch_display_loss(SDL_Window* window);

// Whether the display or the window was lost; nothing more may be asked of it then.
bool display_lost() noexcept;

enum class DisplayLoss {
  none,
  connection,  // the display's connection ended (the server went away)
  window,      // the window was destroyed by another client, the display still there
  silent,      // the display did not answer in time after a signal and was cut off
};
// How the display was lost first.
DisplayLoss display_loss() noexcept;

// Gives up a display that does not answer: counted lost from now, and a call waiting on it
// returns. Safe from another thread than the window's.
void cut_display_off() noexcept;

// Waits until the display has answered every request made so far, so that errors about the
// window being taken down come to the handlers here, before SDL's end puts Xlib's own back
// (which would end the process).
void settle_display() noexcept;

}  // namespace wf
