// SPDX-License-Identifier: MIT
// Runs a sequence of screen operations read from the input: mode selections, clears, lines,
// characters, cursor blocks and scrolls. After every line the screen memory must equal the
// memory before it with exactly the line's pixels written, worked out on plain coordinates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "errors/run_time_error.hpp"
#include "graphics/screen.hpp"
#include "graphics/text_cells.hpp"

namespace {

// Once the bytes run out, each read gives zero, so an operation cut short by the end of the input
// still runs, with zeros for its missing arguments.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::int16_t word() { return std::int16_t(byte() | byte() << 8); }
};

// The leftmost pixel sits in the highest bits of its byte. With 2 bits a pixel, x = 5 falls in
// byte 1 with shift 4 and mask 30h. The value is masked too, so colour 4 writes 0 there. The point
// must already lie within the frame.
void set_pixel(wf::Frame& frame, int bits, int x, int y, int value) {
  const int per_byte = 8 / bits;
  const std::size_t at = wf::row_offset(y) + std::size_t(x / per_byte);
  const int shift = 8 - bits * (x % per_byte + 1);
  const unsigned mask = ((1u << bits) - 1) << shift;
  frame[at] = std::uint8_t((frame[at] & ~mask) | ((unsigned(value) << shift) & mask));
}

// Clamps both ends to the screen, then steps along the longer axis while `e` gathers the shorter
// one. From (0,0) to (4,2), `e` starts at 2 and the pixels are (0,0), (1,1), (2,1), (3,2), (4,2).
// A line of no length sets one pixel.
void expect_line(const wf::Screen& before, const wf::Screen& after, int x2, int y2, int colour) {
  const int bits = before.state.bits_per_pixel;
  const int width = bits == 1 ? 640 : 320;
  auto clamp = [](int v, int limit) { return v < 0 ? 0 : v >= limit ? limit - 1 : v; };
  int x = clamp(before.state.last_x, width), y = clamp(before.state.last_y, 200);
  x2 = clamp(x2, width);
  y2 = clamp(y2, 200);
  const int k = colour == -1 ? 3 : colour & 0xFF;
  const int value = bits == 1 ? (k & 1) : k;
  const int dx = std::abs(x2 - x), dy = std::abs(y2 - y);
  const int sx = x2 >= x ? 1 : -1, sy = y2 >= y ? 1 : -1;
  const bool x_major = dy < dx;
  const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  wf::Frame expected = before.memory;
  for (int i = 0, e = major / 2; i <= major; ++i) {
    set_pixel(expected, bits, x, y, value);
    e += minor;
    if (e >= major) {
      e -= major;
      (x_major ? y : x) += x_major ? sy : sx;
    }
    (x_major ? x : y) += x_major ? sx : sy;
  }
  // Comparing the whole memory also catches a stray write away from the line.
  if (expected != after.memory) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static wf::Screen screen;
  static wf::Screen before;
  wf::TextCursor cursor;
  // The screens are static, so without this reset an input's result would depend on the inputs run
  // before it.
  screen = wf::Screen{};
  screen.monochrome = size > 0 && data[0] == 0x4D;
  wf::start_up_screen(screen, cursor);
  Input in{data, size};
  while (in.size > 0) {
    try {
      switch (in.byte() % 8) {
        case 0:
          // The remainder keeps its sign, so modes run from -3 to 3.
          wf::select_screen_mode(screen, cursor, std::int8_t(in.byte()) % 4);
          break;
        case 1:
          wf::clear_screen(screen, cursor);
          break;
        case 2: {
          const std::int16_t x = in.word(), y = in.word();
          wf::line_from(screen, x, y);
          // The last point is kept as given, even off the screen; `expect_line` therefore clamps
          // it.
          if (screen.state.last_x != x || screen.state.last_y != y) std::abort();
          break;
        }
        case 3:
        case 4: {
          const std::int16_t x = in.word(), y = in.word();
          const std::int16_t colour = in.byte() < 128 ? -1 : std::int16_t(in.byte() % 5);
          before = screen;
          try {
            wf::line_to(screen, x, y, colour);
          } catch (const wf::RunTimeError&) {
            // A refused line must leave these as they were; the rethrow lets the outer handler
            // check the error code.
            if (screen.state.last_x != before.state.last_x) std::abort();
            if (screen.memory != before.memory) std::abort();
            throw;
          }
          expect_line(before, screen, x, y, colour);
          if (screen.state.last_x != x || screen.state.last_y != y) std::abort();
          break;
        }
        case 5:
          wf::draw_glyph(screen, in.byte() % 27, in.byte() % 82, in.byte());
          break;
        case 6:
          wf::xor_cursor_block(screen, in.byte() % 27, in.byte() % 82,
                               in.byte() % 2 ? wf::CursorBlock::full : wf::CursorBlock::lower_half);
          break;
        default:
          wf::scroll_text_up(screen);
          (void)wf::screen_text(screen);
          break;
      }
    } catch (const wf::RunTimeError& error) {
      // An accepted error ends only its own operation, and the loop goes on with the bytes left.
      if (error.code() != wf::error_code::illegal_function_call) std::abort();
    }
  }
  return 0;
}
