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

}  // namespace wf
