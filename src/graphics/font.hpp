// SPDX-License-Identifier: MIT
#pragma once
// The 8 × 8 character font for codes 0 to 255. Row 0 is the top pixel row of a cell; in each
// row byte the most significant bit is the leftmost pixel, as in screen memory.
#include <array>
#include <cstdint>

namespace wf {

using Glyph = std::array<std::uint8_t, 8>;
using Font = std::array<Glyph, 256>;

// The font table, built at compile time from the glyph drawings in font.cpp.
extern const Font font;

// The glyph of a character code.
inline const Glyph& glyph(std::uint8_t code) noexcept { return font[code]; }

// The printable character whose glyph is exactly these eight rows (codes 32 to 126; an empty
// cell is the blank, ' '), or 0 when the rows are no such glyph.
char printable_for_glyph(const Glyph& rows) noexcept;

}  // namespace wf
