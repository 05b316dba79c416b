// SPDX-License-Identifier: MIT
#pragma once
// The colours a lit pixel can be shown in (`--colour`): white, and the green and amber of the
// monochrome monitors of the time. The ground is always black. One table for every back end:
// the colour's name, its red, green and blue, and the terminal's nearest select-graphic-
// rendition colour.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace wf {

struct LitColour {
  std::uint8_t r = 255, g = 255, b = 255;
  friend constexpr bool operator==(LitColour, LitColour) = default;
};

// The colours by name, in the order Alt+C steps through them.
enum class Colour : std::uint8_t { white, green, amber };

struct NamedColour {
  Colour colour;
  std::string_view name;
  LitColour lit;
  std::string_view terminal_sgr;
};

inline constexpr std::array<NamedColour, 3> lit_colours{{
    {Colour::white, "white", {0xFF, 0xFF, 0xFF}, "97"},
    {Colour::green, "green", {0x33, 0xFF, 0x33}, "92"},
    {Colour::amber, "amber", {0xFF, 0xB0, 0x00}, "38;5;214"},
}};

// The table's entry of a colour: every Colour has one, at its own place.
constexpr const NamedColour& named_colour(Colour colour) noexcept {
  return lit_colours[static_cast<std::size_t>(colour)];
}
static_assert(named_colour(Colour::amber).colour == Colour::amber);

// The colour of that name; nullopt for a name that is none of them.
constexpr std::optional<Colour> colour_named(std::string_view name) noexcept {
  for (const NamedColour& c : lit_colours)
    if (c.name == name) return c.colour;
  return std::nullopt;
}

constexpr std::optional<LitColour> lit_colour_named(std::string_view name) noexcept {
  if (const auto c = colour_named(name)) return named_colour(*c).lit;
  return std::nullopt;
}

}  // namespace wf
