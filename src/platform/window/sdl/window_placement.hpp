// SPDX-License-Identifier: MIT
#pragma once
// Where the window opens and how large: as it was left in an earlier run, when that still fits
// the screens of this one, else as a first window opens.
#include <optional>
#include <span>

#include "platform/window/window_settings.hpp"

namespace wf {

// A rectangle on the desktop, in the display's own pixels.
struct DesktopArea {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const DesktopArea&, const DesktopArea&) = default;
};

// The whole multiple of 640 x 480 the first window is, for a usable area of w x h pixels: the
// largest that fits, at least 1.
int first_window_multiple(int usable_w, int usable_h) noexcept;

struct WindowPlacement {
  int w = 0, h = 0;     // the inside
  bool centred = true;  // on the first display; else at x, y
  int x = 0, y = 0;     // the frame's top left corner
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The first window once its frame is known, `frame_w` and `frame_h` wide and high together
// (both borders): where window and frame no longer fit the usable area at the multiple it
// opened at, the largest smaller multiple that does, centred; none where it still fits.
std::optional<WindowPlacement> framed_first_window(int usable_w, int usable_h, int frame_w,
                                                   int frame_h, int opened) noexcept;

// The window for a remembered size and place (either may be missing) on displays of the usable
// areas given, the first display's first. A place is taken on the display it overlaps most,
// moved as little as needed to bring the window inside that display's usable area; a size
// alone is centred on the first display. A size larger than that usable area, or a place on no
// display, gives the first window: the largest whole multiple of 640 x 480 that fits the first
// display's usable area, centred. The frame is not yet known: a size that fits only without it
// is taken, and the frame may then overhang by its border.
WindowPlacement window_placement(std::optional<WindowSize> size,
                                 std::optional<WindowPosition> position,
                                 std::span<const DesktopArea> usable) noexcept;

}  // namespace wf
