// SPDX-License-Identifier: MIT
// One whole picture (the angles to the view set-up, 259 projections, 227 lines drawn into the
// screen memory) by the viewer's statements on Singles, beside the same algorithm on native
// floats with std::sin and std::cos in two forms: the plain one into a byte array of one byte
// a pixel, and one drawn through the program's own screen memory, its 16 KiB clear and its line
// drawing. Each iteration takes the next of 64 varied angle triples, so that no branch history
// learns one picture. And the loading of the model's 633 items beside std::strtof over the same
// record texts.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors/return_stack.hpp"
#include "graphics/screen.hpp"
#include "viewer/data_records.hpp"
#include "viewer/services.hpp"
#include "viewer/viewer.hpp"

namespace {

using wf::Single;

// 64 typed triples: (0, 0, 0), then whole numbers from -300 to 300 by a fixed generator.
std::array<std::array<int, 3>, 64> make_angles() {
  std::array<std::array<int, 3>, 64> out{};
  std::uint32_t state = 12345;
  for (std::size_t i = 1; i < out.size(); ++i) {
    for (int& a : out[i]) {
      state = state * 1664525u + 1013904223u;
      a = int(state >> 16) % 601 - 300;
    }
  }
  return out;
}
const std::array<std::array<int, 3>, 64> angles = make_angles();

struct Stop {};

// The services of a picture: the real screen operations and a return stack; the prompt types
// the benchmark's angles once per iteration and stops the run when the benchmark is done.
class PictureServices final : public wf::ViewerServices {
 public:
  explicit PictureServices(benchmark::State& state) : state_(state) {}
  void program_start_hook() override { stack_.reset(); }
  void set_key_legend(std::int16_t) override {}
  void clear_screen() override { wf::clear_screen(screen, cursor_); }
  void select_screen_mode(std::int16_t mode) override {
    wf::select_screen_mode(screen, cursor_, mode);
  }
  void set_cursor(std::int16_t, std::int16_t) override {}
  void read_numbers(std::string_view, std::uint8_t, std::span<Single* const> to) override {
    if (!state_.KeepRunning()) throw Stop{};
    const auto& typed = angles[next_++ % angles.size()];
    for (std::size_t i = 0; i < 3; ++i) *to[i] = Single::from_integer(typed[i]);
  }
  void draw_line(std::int16_t from_x, std::int16_t from_y, std::int16_t to_x, std::int16_t to_y,
                 std::int16_t colour) override {
    wf::line_from(screen, from_x, from_y);
    wf::line_to(screen, to_x, to_y, colour);
  }
  void call_subroutine(std::uint16_t back) override { stack_.call(back); }
  std::uint16_t return_from_subroutine() override { return stack_.return_from(); }
  wf::ReturnStack* return_stack() noexcept override { return &stack_; }
  void end_program() override { throw Stop{}; }

  wf::Screen screen;

 private:
  benchmark::State& state_;
  std::size_t next_ = 0;
  wf::TextCursor cursor_;
  wf::ReturnStack stack_;
};

void BM_ExactPicture(benchmark::State& state) {
  PictureServices services(state);
  wf::Viewer viewer;
  try {
    viewer.run(services);
  } catch (const Stop&) {
  }
  benchmark::DoNotOptimize(services.screen.memory.data());
}
BENCHMARK(BM_ExactPicture);

// The native counterpart: the model as floats, one byte per pixel.
struct NativeModel {
  std::array<float, 125> x{}, y{}, z{};
  std::array<int, 260> strokes{};
  int vertices = 0, stroke_count = 0;
};

// The record texts joined by commas, as one text for strtof.
std::string joined_records() {
  std::string all;
  for (const auto& r : wf::model_records()) all += std::string(r.text) + ",";
  return all;
}

NativeModel native_model(const std::string& all) {
  NativeModel m;
  const char* p = all.c_str();
  auto next = [&] {
    char* end;
    float v = std::strtof(p, &end);
    p = end + 1;
    return v;
  };
  m.vertices = int(next());
  for (int i = 1; i <= m.vertices; ++i) {
    m.x[std::size_t(i)] = next() * 0.12f;
    m.y[std::size_t(i)] = next() * 0.12f;
    m.z[std::size_t(i)] = next() * 0.12f;
  }
  m.stroke_count = int(next());
  for (int k = 1; k <= m.stroke_count; ++k) m.strokes[std::size_t(k)] = int(next());
  return m;
}

void native_line(std::uint8_t* pixels, int x1, int y1, int x2, int y2) {
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  x1 = clamp(x1, 639), x2 = clamp(x2, 639), y1 = clamp(y1, 199), y2 = clamp(y2, 199);
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  bool x_major = dy < dx;
  int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int e = major / 2;
  for (int i = 0; i <= major; ++i) {
    pixels[y1 * 640 + x1] = 1;
    e += minor;
    if (e >= major) {
      e -= major;
      if (x_major)
        y1 += sy;
      else
        x1 += sx;
    }
    if (x_major)
      x1 += sx;
    else
      y1 += sy;
  }
}

// Native numbers, the same order of operations; `clear` blanks the picture and `line` draws from
// one pair of screen integers to another.
template <typename Clear, typename Line>
void native_picture(const NativeModel& m, float a, float b, float c, Clear clear, Line line) {
  clear();
  const float d = 120;
  float t1 = a * 6.28f / 255 + -3.1416f, t3 = c * 6.28f / 255, t2 = b * 6.28f / 255;
  float c2 = std::cos(t2), s2 = std::sin(t2), c1 = std::cos(t1), s1 = std::sin(t1);
  float c3 = std::cos(t3), s3 = std::sin(t3);
  float m11 = c3 * c2 - s2 * s1 * s3, m12 = -c3 * s2 - s1 * c2 * s3, m13 = c1 * s3;
  float m21 = s2 * c1, m22 = c1 * c2, m23 = s1;
  float m31 = -c2 * s3 - s2 * s1 * c3, m32 = s2 * s3 - s1 * c2 * c3, m33 = c1 * c3;
  float u1 = -d * c1 * s2, u2 = -d * c1 * c2, u3 = -d * s1;
  float x0 = 0, y0 = 0;
  for (int k = 1; k <= m.stroke_count; ++k) {
    int n = m.strokes[std::size_t(k)];
    auto v = std::size_t(std::abs(n));
    float px = m.x[v] - u1, py = m.y[v] - u2, pz = m.z[v] - u3;
    float qx = m11 * px + m12 * py + m13 * pz;
    float qy = m21 * px + m22 * py + m23 * pz;
    float qz = m31 * px + m32 * py + m33 * pz;
    float sx = d * qx * 13.5f / qy + 135, sy = 80 - d * qz * 11.5f / qy;
    if (n > 0)
      line(int(std::lround(2 * x0 + 75)), int(std::lround(y0 + 20)), int(std::lround(2 * sx + 75)),
           int(std::lround(sy + 20)));
    x0 = sx, y0 = sy;
  }
}

// The plain native form: one byte a pixel, cleared whole (125 KiB).
void BM_NativePicture(benchmark::State& state) {
  const NativeModel model = native_model(joined_records());
  static std::uint8_t pixels[640 * 200];
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& t = angles[next++ % angles.size()];
    native_picture(
        model, float(t[0]), float(t[1]), float(t[2]), [] { std::memset(pixels, 0, sizeof pixels); },
        [](int x1, int y1, int x2, int y2) { native_line(pixels, x1, y1, x2, y2); });
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NativePicture);

// Native numbers drawn as the program draws: its 16 KiB screen memory, cleared by its own clear
// and drawn by its own line drawing (whose ends are clamped there).
void BM_NativePictureOnScreen(benchmark::State& state) {
  const NativeModel model = native_model(joined_records());
  wf::Screen screen;
  wf::TextCursor cursor;
  wf::select_screen_mode(screen, cursor, 2);
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& t = angles[next++ % angles.size()];
    native_picture(
        model, float(t[0]), float(t[1]), float(t[2]), [&] { wf::clear_screen(screen, cursor); },
        [&](int x1, int y1, int x2, int y2) {
          wf::line_from(screen, std::int16_t(x1), std::int16_t(y1));
          wf::line_to(screen, std::int16_t(x2), std::int16_t(y2), -1);
        });
    benchmark::DoNotOptimize(screen.memory.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NativePictureOnScreen);

// Loading: start-up through the 633 items, up to the first prompt.
class LoadServices final : public wf::ViewerServices {
 public:
  void program_start_hook() override {}
  void set_key_legend(std::int16_t) override {}
  void clear_screen() override {}
  void select_screen_mode(std::int16_t) override {}
  void set_cursor(std::int16_t, std::int16_t) override {}
  void read_numbers(std::string_view, std::uint8_t, std::span<Single* const>) override {
    throw Stop{};
  }
  void draw_line(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
  void call_subroutine(std::uint16_t) override {}
  std::uint16_t return_from_subroutine() override { return 0; }
  void end_program() override {}
};

void BM_ExactLoading(benchmark::State& state) {
  LoadServices services;
  for (auto _ : state) {
    wf::Viewer viewer;
    try {
      viewer.run(services);
    } catch (const Stop&) {
    }
    benchmark::DoNotOptimize(viewer.variables().L.data());
  }
}
BENCHMARK(BM_ExactLoading);

void BM_NativeLoading(benchmark::State& state) {
  const std::string all = joined_records();
  for (auto _ : state) {
    NativeModel m = native_model(all);
    benchmark::DoNotOptimize(m.strokes.data());
  }
}
BENCHMARK(BM_NativeLoading);

}  // namespace
