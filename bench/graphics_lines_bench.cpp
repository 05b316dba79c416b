// SPDX-License-Identifier: MIT
// Line drawing into the adapter's screen memory, beside the plainest form of the same
// rasteriser on a 640 × 200 array of one byte per pixel. Both draw the same lines; the counter
// is pixels set per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/screen.hpp"

namespace {

struct Line {
  std::int16_t x1, y1, x2, y2;
};

// Lines at every slope and in every direction, all on the screen, reaching up to `reach`
// pixels along each axis; reach 0 is the mix: short strokes like the picture's, longer ones
// and screen-wide ones.
std::vector<Line> make_lines(int reach_of_set) {
  std::mt19937 random(7);
  std::vector<Line> made;
  for (int i = 0; i < 4096; ++i) {
    const int reach = reach_of_set != 0 ? reach_of_set : i % 8 < 5 ? 24 : i % 8 < 7 ? 160 : 640;
    const int x1 = int(random() % 640), y1 = int(random() % 200);
    auto near = [&](int v, int limit) {
      const int w = v + int(random() % unsigned(2 * reach + 1)) - reach;
      return std::int16_t(w < 0 ? 0 : w >= limit ? limit - 1 : w);
    };
    made.push_back({std::int16_t(x1), std::int16_t(y1), near(x1, 640), near(y1, 200)});
  }
  return made;
}

std::int64_t pixels_of(const std::vector<Line>& set) {
  std::int64_t pixels = 0;
  for (const Line& l : set) pixels += std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)) + 1;
  return pixels;
}

void BM_LineToScreenMemory(benchmark::State& state) {
  wf::Screen screen;
  wf::TextCursor cursor;
  wf::start_up_screen(screen, cursor);
  wf::select_screen_mode(screen, cursor, 2);
  const std::vector<Line> set = make_lines(int(state.range(0)));
  for (auto _ : state) {
    for (const Line& l : set) {
      wf::line_from(screen, l.x1, l.y1);
      wf::line_to(screen, l.x2, l.y2);
    }
    benchmark::DoNotOptimize(screen.memory.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = benchmark::Counter(double(pixels_of(set)) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineToScreenMemory)->Arg(0)->Arg(8)->Arg(40)->Arg(640);

// The native counterpart: one byte per pixel, coordinates stepped directly.
void plain_line(std::uint8_t* pixels, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  int x = x1, y = y1;
  if (dy < dx) {
    int e = dx / 2;
    for (int i = 0; i <= dx; ++i) {
      pixels[y * 640 + x] = 1;
      e += dy;
      if (e >= dx) e -= dx, y += sy;
      x += sx;
    }
  } else {
    int e = dy / 2;
    for (int i = 0; i <= dy; ++i) {
      pixels[y * 640 + x] = 1;
      e += dx;
      if (e >= dy) e -= dy, x += sx;
      y += sy;
    }
  }
}

void BM_LineToPlainByteArray(benchmark::State& state) {
  static std::array<std::uint8_t, 640 * 200> pixels{};
  const std::vector<Line> set = make_lines(int(state.range(0)));
  for (auto _ : state) {
    for (const Line& l : set) plain_line(pixels.data(), l.x1, l.y1, l.x2, l.y2);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = benchmark::Counter(double(pixels_of(set)) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LineToPlainByteArray)->Arg(0)->Arg(8)->Arg(40)->Arg(640);

void BM_ClearScreen(benchmark::State& state) {
  wf::Screen screen;
  wf::TextCursor cursor;
  wf::start_up_screen(screen, cursor);
  wf::select_screen_mode(screen, cursor, 2);
  for (auto _ : state) {
    wf::clear_screen(screen, cursor);
    benchmark::DoNotOptimize(screen.memory.data());
  }
}
BENCHMARK(BM_ClearScreen);

}  // namespace
