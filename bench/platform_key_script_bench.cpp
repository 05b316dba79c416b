// SPDX-License-Identifier: MIT
// Reading key scripts: 10 MB of named keys, 800,000 {Left} on one line and 10 MB of typed
// characters, each beside a plain scan of the same bytes for its closing braces and line ends
// (the least one pass over the text can cost), so that the ratio shows the reader stays linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/keys/key_script.hpp"

namespace {

std::string repeated(const std::string& unit, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + unit.size());
  while (text.size() < bytes) text += unit;
  return text;
}

const std::string& script(int which) {
  static const std::string names = repeated("{Left}{Ctrl+PgDn}{F10}{Bksp}{Enter}\n", 10'000'000);
  static const std::string one_line = repeated("{Left}", 800'000 * 6);
  static const std::string typed = repeated("10,20,30\n-1.5E3,.25,7\n", 10'000'000);
  return which == 0 ? names : which == 1 ? one_line : typed;
}

void label(benchmark::State& state, int which) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(script(which).size()));
  state.SetLabel(which == 0 ? "10 MB of key names" : which == 1 ? "800,000 {Left}" : "10 MB typed");
}

void BM_ParseKeyScript(benchmark::State& state) {
  const int which = int(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(wf::parse_key_script(script(which)));
  label(state, which);
}

void BM_NativeScanOfTheSameBytes(benchmark::State& state) {
  const int which = int(state.range(0));
  for (auto _ : state) {
    const std::string& s = script(which);
    benchmark::DoNotOptimize(std::count(s.begin(), s.end(), '}') +
                             std::count(s.begin(), s.end(), '\n'));
  }
  label(state, which);
}

BENCHMARK(BM_ParseKeyScript)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeScanOfTheSameBytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
