// SPDX-License-Identifier: MIT
// Line drawing straight into screen memory. In the four-colour mode the first pixel's byte and
// mask are computed once; every later pixel is reached by moving the mask within its byte, the
// offset by one byte at a mask wrap, and the offset between the two banks of rows for a step up
// or down. The two-colour mode, the picture's, writes a line along x as whole row runs and one
// along y without a branch on its minor steps: the same pixels, with few mispredicted branches.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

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
    mask = std::uint8_t((mask >> turn_by) | (mask << (8 - turn_by)));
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

// The two-colour mode has a faster form of the same walk. Pixel i along the major axis (0 to M)
// lies at minor offset (M div 2 + i * m) div M, for the minor length m: the error term above is
// that division's remainder. So a line along x is a run of pixels in each row it crosses, the
// first index of row j + 1 being ceil(((j + 1) * M - M div 2) / m), which one more division step
// finds from the one before; and a line along y takes its minor steps without a branch.

// The run's mask: pixels `first` (0 to 7) to `last` (0 to 63) of the eight bytes, as the word
// read from memory holds them. The pixels lie big end first, so on a little-endian CPU the
// mask's bytes are swapped; on a big-endian one the word already holds them in that order.
static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);
constexpr std::uint64_t swapped_run_mask(int first, int last) noexcept {
  const std::uint64_t pixels = (~std::uint64_t{0} >> first) & (~std::uint64_t{0} << (63 - last));
  if constexpr (std::endian::native == std::endian::big) return pixels;
  return __builtin_bswap64(pixels);
}
// WebAssembly has no byte-swap instruction: there the mask is the pixels from `first` on and
// those up to `last`, each taken from a table, which measured 15 % faster a picture in the page.
// Natively the swap is the faster. Every build makes the tables and checks them against the
// swap for each run put_run can ask for, so that the page's form is checked natively too.
struct RunMasks {
  std::array<std::uint64_t, 8> from{};
  std::array<std::uint64_t, 64> upto{};
  constexpr RunMasks() noexcept {
    for (int i = 0; i < 8; ++i) from[std::size_t(i)] = swapped_run_mask(i, 63);
    for (int i = 0; i < 64; ++i) upto[std::size_t(i)] = swapped_run_mask(0, i);
  }
};
constexpr RunMasks run_masks;
constexpr std::uint64_t table_run_mask(int first, int last) noexcept {
  return run_masks.from[std::size_t(first)] & run_masks.upto[std::size_t(last)];
}
constexpr bool tables_agree_with_the_swap() noexcept {
  for (int first = 0; first < 8; ++first)
    for (int last = first; last <= first + 55; ++last)
      if (table_run_mask(first, last) != swapped_run_mask(first, last)) return false;
  return true;
}
static_assert(tables_agree_with_the_swap());
#if defined(__wasm__)
inline std::uint64_t run_mask(int first, int last) noexcept { return table_run_mask(first, last); }
#else
inline std::uint64_t run_mask(int first, int last) noexcept {
  return swapped_run_mask(first, last);
}
#endif

// Writes pixels `x_low` to `x_high` (at most 57 of them) of the row at `row` in the colour
// pattern, by one read-modify-write of the eight bytes from the first pixel's byte, read and
// written in the CPU's own byte order, which the mask is made in. The bytes after a row's last are
// the next row's, or the unused end of a bank, and are written back as read.
inline void put_run(std::uint8_t* row, int x_low, int x_high, std::uint64_t pattern) noexcept {
  std::uint8_t* const at = row + (x_low >> 3);
  const int first = x_low & 7, last = first + (x_high - x_low);
  const std::uint64_t mask = run_mask(first, last);
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  word ^= (word ^ pattern) & mask;
  std::memcpy(at, &word, sizeof word);
}
// The last row's last byte, with seven more after it, lies inside screen memory.
static_assert(row_bytes * (screen_height / 2 - 1) + bank_bytes + row_bytes - 1 + 8 <= frame_bytes);

inline void put_long_run(std::uint8_t* row, int x_low, int x_high, std::uint64_t pattern) noexcept {
  while (x_high - x_low >= 56) {
    put_run(row, x_low, x_low + 55, pattern);
    x_low += 56;
  }
  put_run(row, x_low, x_high, pattern);
}

// Rows 0 to m - 1 end where the next begins (the first index of row m is M or less); row m
// ends at M. The loop is made once for each direction, so that a run's ends take no branch.
template <bool Right>
void runs_along_x(std::uint8_t* memory, int x, int y, int major, int minor, bool down,
                  std::uint64_t pattern) noexcept {
  std::uint8_t* row = memory + row_offset(y);
  auto put = [&](int first, int last) {
    if constexpr (Right)
      put_long_run(row, x + first, x + last, pattern);
    else
      put_long_run(row, x - last, x - first, pattern);
  };
  VerticalMoves vertical(y, down);
  int first = 0;
  if (minor != 0) {
    const int numerator = major - (major >> 1) + minor - 1;
    int next = numerator / minor, rest = numerator % minor;
    const int whole = major / minor, part = major % minor;
    for (int j = 0; j < minor; ++j) {
      put(first, next - 1);
      row += vertical.step();
      first = next;
      rest += part;
      const int carry = rest >= minor;
      next += whole + carry;
      rest -= carry * minor;
    }
  }
  put(first, major);
}

void steps_along_y(std::uint8_t* memory, int x, int y, int major, int minor, bool right, bool down,
                   unsigned pattern) noexcept {
  const int direction = right ? 1 : -1;
  int offset = int(row_offset(y));
  VerticalMoves vertical(y, down);
  int error = major >> 1;
  for (int count = major; count >= 0; --count) {
    put_pixels(memory, offset + (x >> 3), 0x80u >> (x & 7), pattern);
    error += minor;
    const int step = error >= major;
    error -= step * major;
    x += step * direction;
    offset += vertical.step();
  }
}

template <int Bits>
[[gnu::always_inline]] inline void rasterise(std::uint8_t* memory, int x1, int y1, int x2, int y2,
                                             std::uint8_t pattern) {
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const bool right = x2 >= x1;
  const bool down = y2 >= y1;
  if constexpr (Bits == 1) {
    if (dy < dx) {
      const std::uint64_t pattern_word = pattern * 0x0101010101010101u;
      if (right) return runs_along_x<true>(memory, x1, y1, dx, dy, down, pattern_word);
      return runs_along_x<false>(memory, x1, y1, dx, dy, down, pattern_word);
    }
    return steps_along_y(memory, x1, y1, dy, dx, right, down, pattern);
  }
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

// The colour, mode and clamp checks of line_to made once for the whole path; each line's ends
// clamped as line_to clamps them, and the walks inlined into the loop.
bool draw_lines(Screen& screen, std::span<const LineEnds> lines, std::int16_t colour) {
  ScreenState& state = screen.state;
  const unsigned k = colour == -1 ? 3u : unsigned(colour) & 0xFFu;
  if (k >= 4 || state.bits_per_pixel != 1) return false;
  if (lines.empty()) return true;
  state.colour_pattern = (k & 1) ? 0xFF : 0x00;
  std::uint8_t* const memory = screen.memory.data();
  const std::uint8_t pattern = state.colour_pattern;
  for (const LineEnds& line : lines) {
    rasterise<1>(memory, clamp_coordinate(line[0], screen_width),
                 clamp_coordinate(line[1], screen_height), clamp_coordinate(line[2], screen_width),
                 clamp_coordinate(line[3], screen_height), pattern);
  }
  state.last_x = lines.back()[2];
  state.last_y = lines.back()[3];
  return true;
}

}  // namespace wf
