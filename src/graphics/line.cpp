// Line drawing straight into screen memory. The first pixel's byte and mask are computed once;
// every later pixel is reached by moving the mask within its byte, the offset by one byte at a
// mask wrap, and the offset between the two banks of rows for a step up or down.
#include <cstdlib>

#include "control/run_time_error.hpp"
#include "graphics/screen.hpp"

namespace wf {
namespace {

constexpr int clamp_coordinate(int value, int limit) noexcept {
  return value < 0 ? 0 : value >= limit ? limit - 1 : value;
}

// The walk over screen memory for one line, for pixels of Bits bits (1 or 2).
template <int Bits>
struct Walker {
  static constexpr unsigned leftmost = Bits == 1 ? 0x80u : 0xC0u;
  static constexpr unsigned rightmost = Bits == 1 ? 0x01u : 0x03u;
  static constexpr int pixels_per_byte = 8 / Bits;

  std::uint8_t* memory;
  int offset;
  unsigned mask;
  unsigned pattern;

  Walker(std::uint8_t* frame, int x, int y, std::uint8_t colour_pattern)
      : memory(frame), pattern(colour_pattern) {
    const int half = y >> 1;
    offset = ((half * 4 + half) << 4) + ((y & 1) << 13) + (x >> (4 - Bits));
    mask = leftmost >> ((x & (pixels_per_byte - 1)) * Bits);
  }

  void plot() const noexcept {
    const unsigned old = memory[offset];
    memory[offset] = std::uint8_t(old ^ ((old ^ pattern) & mask));
  }
  void right() noexcept {
    if (mask == rightmost) {
      mask = leftmost;
      ++offset;
    } else {
      mask >>= Bits;
    }
  }
  void left() noexcept {
    if (mask == leftmost) {
      mask = rightmost;
      --offset;
    } else {
      mask <<= Bits;
    }
  }
  void down() noexcept {
    offset += offset >= int(bank_bytes) ? -int(bank_bytes - row_bytes) : int(bank_bytes);
  }
  void up() noexcept {
    offset += offset >= int(bank_bytes) ? -int(bank_bytes) : int(bank_bytes - row_bytes);
  }

  template <bool Forward>
  void step_x() noexcept {
    if constexpr (Forward)
      right();
    else
      left();
  }
  template <bool Forward>
  void step_y() noexcept {
    if constexpr (Forward)
      down();
    else
      up();
  }
};

// M + 1 pixels from the first end towards the second along the major axis; the error term
// starts at M div 2 and a minor step is taken once it reaches M.
template <int Bits, bool XMajor, bool Right, bool Down>
void walk_line(Walker<Bits> walker, int major, int minor) noexcept {
  int error = major >> 1;
  for (int count = major; count >= 0; --count) {
    walker.plot();
    error += minor;
    if (error >= major) {
      error -= major;
      if constexpr (XMajor)
        walker.template step_y<Down>();
      else
        walker.template step_x<Right>();
    }
    if constexpr (XMajor)
      walker.template step_x<Right>();
    else
      walker.template step_y<Down>();
  }
}

template <int Bits>
void rasterise(std::uint8_t* memory, int x1, int y1, int x2, int y2, std::uint8_t pattern) {
  const Walker<Bits> walker(memory, x1, y1, pattern);
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const int selector = (dy < dx ? 4 : 0) | (x2 >= x1 ? 2 : 0) | (y2 >= y1 ? 1 : 0);
  switch (selector) {
    case 0:
      return walk_line<Bits, false, false, false>(walker, dy, dx);
    case 1:
      return walk_line<Bits, false, false, true>(walker, dy, dx);
    case 2:
      return walk_line<Bits, false, true, false>(walker, dy, dx);
    case 3:
      return walk_line<Bits, false, true, true>(walker, dy, dx);
    case 4:
      return walk_line<Bits, true, false, false>(walker, dx, dy);
    case 5:
      return walk_line<Bits, true, false, true>(walker, dx, dy);
    case 6:
      return walk_line<Bits, true, true, false>(walker, dx, dy);
    default:
      return walk_line<Bits, true, true, true>(walker, dx, dy);
  }
}

}  // namespace

void line_from(Screen& screen, std::int16_t x, std::int16_t y) {
  screen.state.last_x = x;
  screen.state.last_y = y;
  if (screen.state.bits_per_pixel == 0) raise_error(error_code::illegal_function_call);
}

void line_to(Screen& screen, std::int16_t x, std::int16_t y, std::int16_t colour) {
  ScreenState& state = screen.state;
  // −1 is the default colour on all 16 bits; of any other colour only the low byte counts.
  const unsigned k = colour == -1 ? 3u : unsigned(colour) & 0xFFu;
  if (k >= 4) raise_error(error_code::illegal_function_call);
  if (state.bits_per_pixel == 1) {
    state.colour_pattern = (k & 1) ? 0xFF : 0x00;
  } else {
    state.colour_pattern = std::uint8_t(k * 0x55u);
  }
  if (state.bits_per_pixel == 0) raise_error(error_code::illegal_function_call);

  const int width = state.bits_per_pixel == 1 ? screen_width : screen_width / 2;
  const int x1 = clamp_coordinate(state.last_x, width);
  const int y1 = clamp_coordinate(state.last_y, screen_height);
  state.last_x = x;
  state.last_y = y;
  const int x2 = clamp_coordinate(x, width);
  const int y2 = clamp_coordinate(y, screen_height);

  if (state.bits_per_pixel == 1) {
    rasterise<1>(screen.memory.data(), x1, y1, x2, y2, state.colour_pattern);
  } else {
    rasterise<2>(screen.memory.data(), x1, y1, x2, y2, state.colour_pattern);
  }
}

}  // namespace wf
