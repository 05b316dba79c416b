// SPDX-License-Identifier: MIT
#pragma once
// The colours a lit pixel can be shown in (`--colour`): white, and the green and amber of the
// monochrome monitors of the time. The ground is always black.
#include <cstdint>
#include <optional>
#include <string_view>

namespace wf {

struct LitColour {
  std::uint8_t r = 255, g = 255, b = 255;
  friend constexpr bool operator==(LitColour, LitColour) = default;
};

constexpr std::optional<LitColour> lit_colour_named(std::string_view name) noexcept {
  if (name == "white") return LitColour{0xFF, 0xFF, 0xFF};
  if (name == "green") return LitColour{0x33, 0xFF, 0x33};
  if (name == "amber") return LitColour{0xFF, 0xB0, 0x00};
  return std::nullopt;
}

}  // namespace wf
