// SPDX-License-Identifier: MIT
#pragma once
// How the window shows the run: the colour of lit pixels, the picture's scaling, full screen or
// not, and whether it sounds the tones. Each has one name in the settings file and on the
// command line.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/files/lit_colour.hpp"

namespace wf {

// sharp (the default): the picture fills the window, smoothed; integer: whole multiples only.
enum class Scaling { sharp, integer };

constexpr std::string_view scaling_name(Scaling scaling) noexcept {
  return scaling == Scaling::integer ? "integer" : "sharp";
}
// "sharp" or "integer"; nullopt for any other name.
constexpr std::optional<Scaling> scaling_named(std::string_view name) noexcept {
  if (name == "sharp") return Scaling::sharp;
  if (name == "integer") return Scaling::integer;
  return std::nullopt;
}

// The window's inside, in the display's pixels (never less than 640 x 480).
struct WindowSize {
  int w = 0, h = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
// The top left corner of the window's frame (of its inside where it has none), on the desktop.
struct WindowPosition {
  int x = 0, y = 0;
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// The sizes and places the settings file holds: a window smaller than the picture's least
// size would lose pixels; a coordinate beyond these is on no display.
inline constexpr int window_least_w = 640, window_least_h = 480;
inline constexpr int window_coordinate_limit = 32767;
constexpr bool size_kept(WindowSize s) noexcept {
  return s.w >= window_least_w && s.h >= window_least_h && s.w <= window_coordinate_limit &&
         s.h <= window_coordinate_limit;
}
constexpr bool position_kept(WindowPosition p) noexcept {
  return p.x >= -window_coordinate_limit && p.x <= window_coordinate_limit &&
         p.y >= -window_coordinate_limit && p.y <= window_coordinate_limit;
}

struct WindowSettings {
  Colour colour = Colour::white;     // of lit pixels (Alt+C steps it)
  Scaling scaling = Scaling::sharp;  // Alt+I switches
  bool fullscreen = false;           // Alt+Enter switches
  bool sound = true;                 // Alt+M switches
  // The windowed size and place: as remembered when starting (none: the first-window rule),
  // as the user left them when read back (none: as the window placed itself). Full screen
  // leaves them as they were in the window.
  std::optional<WindowSize> size;
  std::optional<WindowPosition> position;
  // Where Alt+S writes (empty when the folder the run was started in was gone).
  std::filesystem::path screenshots;
};

}  // namespace wf
