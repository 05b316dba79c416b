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

struct WindowSettings {
  Colour colour = Colour::white;     // of lit pixels (Alt+C steps it)
  Scaling scaling = Scaling::sharp;  // Alt+I switches
  bool fullscreen = false;           // Alt+Enter switches
  bool sound = true;                 // Alt+M switches
  // Where Alt+S writes (empty when the folder the run was started in was gone).
  std::filesystem::path screenshots;
};

}  // namespace wf
