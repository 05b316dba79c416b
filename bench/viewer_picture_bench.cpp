// SPDX-License-Identifier: MIT
// One whole picture (the angles to the view set-up, 259 projections, 227 lines drawn into the
// screen memory) by the viewer's statements on Singles, beside the same algorithm on native
// floats with std::sin and std::cos in three forms: the plain one into a byte array of one byte
// a pixel, one drawn through the program's own screen memory, its 16 KiB clear and its line
// drawing, and the optimised one (native_pictures.hpp), the floor for this machine. Each iteration
// takes the next of 64 varied angle triples, so that no branch history learns one picture. And the
// loading of the model's 633 items beside std::strtof over the same record texts.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors/return_stack.hpp"
#include "graphics/screen.hpp"
#include "native_pictures.hpp"
#include "viewer/data_records.hpp"
#include "viewer/stand_in_services.hpp"
#include "viewer/viewer.hpp"

namespace {

using wf::Single;

const std::array<std::array<int, 3>, 64> angles = wf::native::make_angles();

struct Stop {};

// The services of a picture: the real screen operations and a return stack; the prompt types
// the benchmark's angles once per iteration and stops the run when the benchmark is done.
class PictureServices final : public wf::StandInServices {
 public:
  explicit PictureServices(benchmark::State& state) : state_(state) {}
  void clear_screen() override { wf::clear_screen(screen, cursor_); }
  void select_screen_mode(std::int16_t mode) override {
    wf::select_screen_mode(screen, cursor_, mode);
  }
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
  bool draw_lines(std::span<const LineEnds> lines, std::int16_t colour) override {
    return wf::draw_lines(screen, lines, colour);
  }
  void end_program() override { throw Stop{}; }

  wf::Screen screen;

 private:
  benchmark::State& state_;
  std::size_t next_ = 0;
  wf::TextCursor cursor_;
};

// The picture as the program draws it; with the fast picture off, by the statements one by one.
// The label gives the pictures the statements drew although the fast picture was on, and those
// whose lines it drew one by one.
void exact_picture(benchmark::State& state, bool fast) {
  PictureServices services(state);
  wf::Viewer viewer;
  viewer.enable_fast_picture(fast);
  try {
    viewer.run(services);
  } catch (const Stop&) {
  }
  benchmark::DoNotOptimize(services.screen.memory.data());
  // A label, not a counter: a counter's coefficient of variation over repetitions of 0 is not a
  // number, which the JSON output cannot hold.
  state.SetLabel("fallbacks " + std::to_string(viewer.fast_picture_fallbacks()) +
                 ", lines one by one " + std::to_string(viewer.fast_picture_lines_one_by_one()));
}
void BM_ExactPicture(benchmark::State& state) { exact_picture(state, true); }
BENCHMARK(BM_ExactPicture);
void BM_ExactPictureByStatements(benchmark::State& state) { exact_picture(state, false); }
BENCHMARK(BM_ExactPictureByStatements);

// The plain native form: one byte a pixel, cleared whole (125 KiB).
void BM_NativePicture(benchmark::State& state) {
  const wf::native::Model model = wf::native::model_of(wf::native::joined_records());
  static std::uint8_t pixels[640 * 200];
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& t = angles[next++ % angles.size()];
    wf::native::plain_picture(
        model, float(t[0]), float(t[1]), float(t[2]), [] { std::memset(pixels, 0, sizeof pixels); },
        [](int x1, int y1, int x2, int y2) { wf::native::plain_line(pixels, x1, y1, x2, y2); });
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NativePicture);

// The optimised native form: the floor of what this machine does for the same picture.
void BM_OptimisedNativePicture(benchmark::State& state) {
  wf::native::OptimisedPicture picture(wf::native::model_of(wf::native::joined_records()));
  static wf::native::BitPicture pixels;
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& t = angles[next++ % angles.size()];
    picture.draw(pixels, float(t[0]), float(t[1]), float(t[2]));
    benchmark::DoNotOptimize(pixels.bytes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OptimisedNativePicture);

// Native numbers drawn as the program draws: its 16 KiB screen memory, cleared by its own clear
// and drawn by its own line drawing (whose ends are clamped there).
void BM_NativePictureOnScreen(benchmark::State& state) {
  const wf::native::Model model = wf::native::model_of(wf::native::joined_records());
  wf::Screen screen;
  wf::TextCursor cursor;
  wf::select_screen_mode(screen, cursor, 2);
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& t = angles[next++ % angles.size()];
    wf::native::plain_picture(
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
class LoadServices final : public wf::StandInServices {
 public:
  void read_numbers(std::string_view, std::uint8_t, std::span<Single* const>) override {
    throw Stop{};
  }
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
  const std::string all = wf::native::joined_records();
  for (auto _ : state) {
    wf::native::Model m = wf::native::model_of(all);
    benchmark::DoNotOptimize(m.strokes.data());
  }
}
BENCHMARK(BM_NativeLoading);

}  // namespace
