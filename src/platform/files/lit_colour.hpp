// SPDX-License-Identifier: MIT
#pragma once
// The colours a lit pixel can be shown in (`--colour`): white, and the green and amber of the
// monochrome monitors of the time. The ground is always black. One table for every back end:
// the colour's name, its red, green and blue, and the terminal's nearest select-graphic-
// rendition colour.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wf {

struct LitColour {
  std::uint8_t r = 255, g = 255, b = 255;
  friend constexpr bool operator==(LitColour, LitColour) = default;
};

struct NamedColour {
  std::string_view name;
  LitColour lit;
  std::string_view terminal_sgr;
};

inline constexpr std::array<NamedColour, 3> lit_colours{{
    {"white", {0xFF, 0xFF, 0xFF}, "97"},
    {"green", {0x33, 0xFF, 0x33}, "92"},
    {"amber", {0xFF, 0xB0, 0x00}, "38;5;214"},
}};

// The colour of that name; nullptr for a name that is none of them.
constexpr const NamedColour* colour_named(std::string_view name) noexcept {
  for (const NamedColour& c : lit_colours)
    if (c.name == name) return &c;
  return nullptr;
}

constexpr std::optional<LitColour> lit_colour_named(std::string_view name) noexcept {
  if (const NamedColour* c = colour_named(name)) return c->lit;
  return std::nullopt;
}

}  // namespace wf
