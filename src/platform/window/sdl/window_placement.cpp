// SPDX-License-Identifier: MIT
#include "platform/window/sdl/window_placement.hpp"

#include <algorithm>
#include <cstdint>

#include "machine/frame.hpp"
#include "platform/files/letterbox.hpp"

namespace wf {
namespace {

// Works out the window's size and place by arithmetic alone, without asking the display. A
// remembered position selects the usable area that the window would overlap most, and the window
// is moved wholly inside it. A size too large for its area, or a position on no area, gives the
// centred first window instead. Once the frame's size is known, that first window can be reduced.
WindowPlacement first_window(const DesktopArea& usable) noexcept {
  const int k = first_window_multiple(usable.w, usable.h);
  return {screen_width * k, four_by_three_height * k, true, 0, 0};
}

// How many pixels two areas share; 0 when they do not meet.
std::int64_t overlap(const DesktopArea& a, const DesktopArea& b) noexcept {
  const std::int64_t w = std::int64_t(std::min(a.x + a.w, b.x + b.w)) - std::max(a.x, b.x);
  const std::int64_t h = std::int64_t(std::min(a.y + a.h, b.y + b.h)) - std::max(a.y, b.y);
  // Both sides are tested, since two negative ones would multiply to a positive area.
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

int first_window_multiple(int usable_w, int usable_h) noexcept {
  // An area of 1920 x 1040 gives min(3, 2) = 2; one too small still gives 1.
  return std::max(1, std::min(usable_w / screen_width, usable_h / four_by_three_height));
}

std::optional<WindowPlacement> framed_first_window(int usable_w, int usable_h, int frame_w,
                                                   int frame_h, int opened) noexcept {
  const DesktopArea inside{0, 0, usable_w - frame_w, usable_h - frame_h};
  // The multiple is at least 1, so an `opened` of 0 or 1 never changes the window.
  if (first_window_multiple(inside.w, inside.h) >= opened) return std::nullopt;
  return first_window(inside);
}

WindowPlacement window_placement(std::optional<WindowSize> size,
                                 std::optional<WindowPosition> position,
                                 std::span<const DesktopArea> usable) noexcept {
  const DesktopArea first = usable.empty() ? DesktopArea{} : usable.front();
  const WindowPlacement fallback = first_window(first);
  if (!size && !position) return fallback;
  if (!position) {
    if (size->w > first.w || size->h > first.h) return fallback;
    return {size->w, size->h, true, 0, 0};
  }
  // The display the window was left on, for the size it comes back at.
  const DesktopArea* on = nullptr;
  std::int64_t most = 0;
  for (const DesktopArea& area : usable) {
    const WindowPlacement p = size ? WindowPlacement{size->w, size->h} : first_window(area);
    const std::int64_t shared = overlap({position->x, position->y, p.w, p.h}, area);
    if (shared > most) {
      most = shared;
      on = &area;
    }
  }
  if (!on) return fallback;
  WindowPlacement p = size ? WindowPlacement{size->w, size->h} : first_window(*on);
  if (p.w > on->w || p.h > on->h) return fallback;
  p.centred = false;
  // The size check above keeps the upper limit from falling below the lower: 640 wide at x 1500 on
  // 0 to 1920 moves to 1280.
  p.x = std::clamp(position->x, on->x, on->x + on->w - p.w);
  p.y = std::clamp(position->y, on->y, on->y + on->h - p.h);
  return p;
}

}  // namespace wf
