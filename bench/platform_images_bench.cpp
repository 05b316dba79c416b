// SPDX-License-Identifier: MIT
// Writing one screen to an image file: the PNG beside the PBM of the same screen (the plain
// form: a header and the 16,000 bytes of the rows), each to a file, whole and renamed into
// place. Also each encoder alone, in memory, and one frame of the animated GIF. The screens are
// real pictures at varied angles, taken from whole runs of the program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/speaker.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/movie_file.hpp"
#include "platform/keys/keys.hpp"
#include "program/program.hpp"

namespace {

// Types each angle line with Enter, then ends the input.
class Typist final : public wf::Keyboard {
 public:
  explicit Typist(std::string text) : text_(std::move(text)) {}
  wf::KeyEvent wait_key() override {
    if (next_ == text_.size()) return {wf::KeyEvent::Kind::ended, {}};
    const char c = text_[next_++];
    return {wf::KeyEvent::Kind::key, c == '\n' ? *wf::key_for_name("Enter") : *wf::key_for_char(c)};
  }
  std::optional<wf::KeyEvent> watch(int) override { return std::nullopt; }

 private:
  std::string text_;
  std::size_t next_ = 0;
};

class Quiet final : public wf::Speaker {
 public:
  void start_tone(unsigned, unsigned) override {}
  int tone_ms_left() override { return 0; }
  void silence() override {}
};

class LineStarts final : public wf::Display {
 public:
  void show(const wf::Frame& frame, wf::ShowMoment moment) override {
    if (moment == wf::ShowMoment::line_start) frames.push_back(frame);
  }
  std::vector<wf::Frame> frames;
};

// The screens at the start of each line of a run over varied angles (the first is the prompt
// alone).
const std::vector<wf::Frame>& screens() {
  static const std::vector<wf::Frame> all = [] {
    std::string lines;
    for (int i = 0; i < 16; ++i)
      lines += std::to_string(i * 37 % 360) + "," + std::to_string(i * 91 % 360) + "," +
               std::to_string(i * 53 % 360) + "\n";
    Typist keys(lines);
    Quiet speaker;
    LineStarts shown;
    wf::Machine machine{keys, speaker, shown};
    wf::run_program(machine);
    return shown.frames;
  }();
  return all;
}

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("wf-images-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

wf::Aspect aspect_of(const benchmark::State& state) {
  return state.range(0) ? wf::Aspect::four_by_three : wf::Aspect::raw;
}

void write_file(benchmark::State& state, const char* name) {
  const auto& all = screens();
  const std::string path = (folder() / name).string();
  const wf::Aspect aspect = aspect_of(state);
  std::size_t i = 0;
  for (auto _ : state) {
    wf::write_image(all[i], path, aspect);
    i = (i + 1) % all.size();
  }
  std::filesystem::remove(path);
}

void BM_WritePngFile(benchmark::State& state) { write_file(state, "screen.png"); }
void BM_WritePbmFile(benchmark::State& state) { write_file(state, "screen.pbm"); }
BENCHMARK(BM_WritePngFile)->Arg(0)->Arg(1);
BENCHMARK(BM_WritePbmFile)->Arg(0)->Arg(1);

void BM_EncodePng(benchmark::State& state) {
  const auto& all = screens();
  wf::PngEncoder encoder;
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    auto out = encoder.encode(all[i], aspect_of(state));
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) % all.size();
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EncodePng)->Arg(0)->Arg(1);

void BM_EncodePbm(benchmark::State& state) {
  const auto& all = screens();
  std::size_t i = 0;
  for (auto _ : state) {
    auto out = wf::encode_pbm(all[i], aspect_of(state));
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) % all.size();
  }
}
BENCHMARK(BM_EncodePbm)->Arg(0)->Arg(1);

void BM_MovieFrame(benchmark::State& state) {
  const auto& all = screens();
  const std::string path = (folder() / "run.gif").string();
  wf::MovieFile movie(path, aspect_of(state), 500, {});
  std::size_t i = 0;
  for (auto _ : state) {
    movie.add(all[i]);
    i = (i + 1) % all.size();
  }
  movie.finish();
  state.counters["bytes/frame"] =
      double(std::filesystem::file_size(path)) / double(state.iterations());
  std::filesystem::remove(path);
}
BENCHMARK(BM_MovieFrame)->Arg(0)->Arg(1);

}  // namespace
