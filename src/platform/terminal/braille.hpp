#pragma once
// The screen as Unicode braille cells: each cell shows 2 × 4 pixels, so 320 × 50 cells show
// the whole 640 × 200 screen. A smaller grid shows it scaled down: a dot is lit when any pixel
// under it is lit, so thin lines never vanish.
#include <cstdint>
#include <string>
#include <vector>

#include "machine/frame.hpp"

namespace wf {

inline constexpr int braille_full_columns = 320;
inline constexpr int braille_full_rows = 50;

// One byte of dots per cell (bit 0 = dot 1 ... bit 7 = dot 8, as in the braille block), row by
// row.
struct BrailleGrid {
  int columns = 0;
  int rows = 0;
  std::vector<std::uint8_t> dots;
  friend bool operator==(const BrailleGrid&, const BrailleGrid&) = default;
};

BrailleGrid braille_grid(const Frame& frame, int columns, int rows);

// The UTF-8 text of a braille cell.
std::string braille_utf8(std::uint8_t dots);

// The grid that fits a terminal of the given size: the whole screen at full size when it fits,
// else scaled down to the columns and the rows less one, which is kept for a hint line.
struct BrailleLayout {
  int columns = 0;
  int rows = 0;
  bool reduced = false;
};
BrailleLayout braille_layout(int terminal_columns, int terminal_rows) noexcept;

// The escape sequences that turn the picture `before` into `after` on the terminal, drawn from
// the top left, touching only the cells that differ. An empty `before` (or one of another size)
// redraws every cell. `colour` is the select-graphic-rendition text for lit dots ("97" ...).
std::string braille_update(const BrailleGrid& before, const BrailleGrid& after,
                           const std::string& colour);

}  // namespace wf
