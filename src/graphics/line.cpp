// SPDX-License-Identifier: MIT
// Line drawing straight into screen memory. The first pixel's byte and mask are computed once;
// every later pixel is reached by moving the mask within its byte, the offset by one byte at a
// mask wrap, and the offset between the two banks of rows for a step up or down.
#include <bit>
#include <cstdlib>

#include "errors/run_time_error.hpp"
#include "graphics/screen.hpp"

namespace wf {
namespace {

constexpr int clamp_coordinate(int value, int limit) noexcept {
  return value < 0 ? 0 : value >= limit ? limit - 1 : value;
}

// The position of a pixel in screen memory: the byte offset, formed with shifts and adds
// only, and the mask of the pixel's bits within that byte.
template <int Bits>
constexpr int byte_offset(int x, int y) noexcept {
  const int half = y >> 1;
  return ((half * 4 + half) << 4) + ((y & 1) << 13) + (x >> (4 - Bits));
}

template <int Bits>
constexpr std::uint8_t pixel_mask(int x) noexcept {
  constexpr unsigned leftmost = Bits == 1 ? 0x80u : 0xC0u;
  return std::uint8_t(leftmost >> ((x & (8 / Bits - 1)) * Bits));
}

// A step up or down moves between the banks: down adds 8192 from an even row and subtracts
// 8112 from an odd one; up subtracts 8192 from an odd row and adds 8112 to an even one. So
// the move of the next vertical step is always `turn` minus the move just made.
struct VerticalMoves {
  int next;  // the move of the next step up or down
  int turn;  // the sum of two successive moves
  VerticalMoves(int y, bool down) noexcept {
    static constexpr int first[2][2] = {
        {int(bank_bytes - row_bytes), -int(bank_bytes)},  // up, from an even or an odd row
        {int(bank_bytes), -int(bank_bytes - row_bytes)},  // down
    };
    next = first[down][y & 1];
    turn = down ? int(row_bytes) : -int(row_bytes);
  }
  int step() noexcept {
    const int move = next;
    next = turn - next;
    return move;
  }
};

// A step left or right turns the mask by one pixel within its byte (right: towards the low
// bits); when it wraps round to the other end, the offset moves on by one byte.
template <int Bits>
struct HorizontalMoves {
  int turn_by;       // the right rotation that makes one step: one pixel, or the rest of a byte
  unsigned wrapped;  // the bit that the mask holds just after a wrap
  int byte_step;     // the move of the offset at a wrap
  explicit HorizontalMoves(bool right) noexcept
      : turn_by(right ? Bits : 8 - Bits),
        wrapped(right ? 0x80u : 0x01u),
        byte_step(right ? 1 : -1) {}
  // Turns the mask; true when it has wrapped into the next byte.
  bool turn(std::uint8_t& mask) const noexcept {
    mask = std::rotr(mask, turn_by);
    return (mask & wrapped) != 0;
  }
};

// Writes the pixels of `drawn` into the byte at `offset` in the colour pattern; the byte's
// other pixels keep their values.
inline void put_pixels(std::uint8_t* memory, int offset, unsigned drawn,
                       unsigned pattern) noexcept {
  const unsigned old = memory[offset];
  memory[offset] = std::uint8_t(old ^ ((old ^ pattern) & drawn));
}

// M + 1 pixels from the first end towards the second along the major axis; the error term
// starts at M div 2 and a minor step is taken once it reaches M.
//
// Along x several pixels in a row share a byte: their masks are gathered while the walk stays
// in the byte and written together when it leaves, each byte read and written once.
template <int Bits>
void walk_along_x(std::uint8_t* memory, int x, int y, int major, int minor, bool right, bool down,
                  unsigned pattern) noexcept {
  const HorizontalMoves<Bits> horizontal(right);
  int offset = byte_offset<Bits>(x, y);
  VerticalMoves vertical(y, down);
  std::uint8_t mask = pixel_mask<Bits>(x);
  int error = major >> 1;
  unsigned drawn = 0;
  for (int count = major; count > 0; --count) {
    drawn |= mask;
    error += minor;
    if (error >= major) {
      error -= major;
      put_pixels(memory, offset, drawn, pattern);
      drawn = 0;
      offset += vertical.step();
    }
    if (horizontal.turn(mask)) {
      put_pixels(memory, offset, drawn, pattern);
      drawn = 0;
      offset += horizontal.byte_step;
    }
  }
  put_pixels(memory, offset, drawn | mask, pattern);
}

// Along y every pixel lies in a row of its own, so each is written into its byte at once.
template <int Bits>
void walk_along_y(std::uint8_t* memory, int x, int y, int major, int minor, bool right, bool down,
                  unsigned pattern) noexcept {
  const HorizontalMoves<Bits> horizontal(right);
  int offset = byte_offset<Bits>(x, y);
  VerticalMoves vertical(y, down);
  std::uint8_t mask = pixel_mask<Bits>(x);
  int error = major >> 1;
  for (int count = major; count >= 0; --count) {
    put_pixels(memory, offset, mask, pattern);
    error += minor;
    if (error >= major) {
      error -= major;
      if (horizontal.turn(mask)) offset += horizontal.byte_step;
    }
    offset += vertical.step();
  }
}

template <int Bits>
void rasterise(std::uint8_t* memory, int x1, int y1, int x2, int y2, std::uint8_t pattern) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const bool right = x2 >= x1;
  const bool down = y2 >= y1;
  if (dy < dx) return walk_along_x<Bits>(memory, x1, y1, dx, dy, right, down, pattern);
  walk_along_y<Bits>(memory, x1, y1, dy, dx, right, down, pattern);
}

}  // namespace

void line_from(Screen& screen, std::int16_t x, std::int16_t y) {
  screen.state.last_x = x;
  screen.state.last_y = y;
  if (screen.state.bits_per_pixel == 0) raise_error(error_code::illegal_function_call);
}

// Aligned to a cache line, so that the walks' loops sit the same way in the code whatever is
// linked before them: a change elsewhere once moved them by half a line and cost a picture
// 2 to 3 %.
[[gnu::aligned(64)]] void line_to(Screen& screen, std::int16_t x, std::int16_t y,
                                  std::int16_t colour) {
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
