// SPDX-License-Identifier: MIT
// Single operations beside their native binary32 counterparts, on the same operands: the
// magnitudes of the viewer (angles of a few radians, coordinates up to a few hundred).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/single.hpp"

namespace {

// Times basic operations on wf::Single and on native float over identical inputs, so that each
// pair of results can be compared directly. Operand sets are built on first use, cached by range
// and seed, and held in both representations. The two runners apply a callable across a set, while
// the chain benchmarks feed each result into the next step.
constexpr std::size_t count = 1024;

// Rounds a double to a Single through the type's own arithmetic (exact for the values used).
wf::Single to_single(float f) {
  // frexp leaves q in [0.5, 1), so scaling by 2^24 gives a whole 24-bit significand and loses
  // nothing. For 300, q is 0.5859375 and e2 is 9, which gives 9830400 with exponent 137. The sign
  // is passed separately.
  int e2;
  float q = std::frexp(f < 0 ? -f : f, &e2);
  // Zero has no leading one bit to normalise, so it takes the default value instead.
  if (q == 0) return wf::Single{};
  return wf::Single::from_parts(f < 0, std::uint32_t(std::ldexp(q, 24)), e2 + 128);
}

// Parallel arrays: index i holds the same value in fa and sa, and in fb and sb.
struct Operands {
  std::vector<float> fa, fb;
  std::vector<wf::Single> sa, sb;
};

// Pairs of values drawn from [-range, range], neither zero.
const Operands& operands(float range, std::uint64_t seed) {
  // The cache outlives each benchmark, so the Single and float versions share one set. A returned
  // reference holds only until a call with a new key, since push_back may move the elements.
  static std::vector<std::pair<std::pair<float, std::uint64_t>, Operands>> made;
  for (auto& [key, o] : made)
    if (key.first == range && key.second == seed) return o;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<float> value(-range, range);
  Operands o;
  for (std::size_t i = 0; i < count; ++i) {
    float a = value(random), b = value(random);
    // A zero becomes 1, which keeps the divisor of the divide benchmarks nonzero.
    if (a == 0) a = 1;
    if (b == 0) b = 1;
    o.fa.push_back(a);
    o.fb.push_back(b);
    o.sa.push_back(to_single(a));
    o.sb.push_back(to_single(b));
  }
  made.push_back({{range, seed}, std::move(o)});
  return made.back().second;
}

// Each result goes through DoNotOptimize, or the compiler could drop the work. One iteration
// counts as 1024 items, so the reported rate is operations per second.
template <class Op>
void run_single(benchmark::State& state, float range, Op op) {
  const Operands& o = operands(range, 1);
  for (auto _ : state)
    for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(op(o.sa[i], o.sb[i]));
  state.SetItemsProcessed(state.iterations() * count);
}

template <class Op>
void run_native(benchmark::State& state, float range, Op op) {
  const Operands& o = operands(range, 1);
  for (auto _ : state)
    for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(op(o.fa[i], o.fb[i]));
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_add_single(benchmark::State& s) {
  run_single(s, 300, [](wf::Single a, wf::Single b) { return wf::add(a, b); });
}
void BM_add_float(benchmark::State& s) {
  run_native(s, 300, [](float a, float b) { return a + b; });
}
void BM_multiply_single(benchmark::State& s) {
  run_single(s, 300, [](wf::Single a, wf::Single b) { return wf::multiply(a, b); });
}
void BM_multiply_float(benchmark::State& s) {
  run_native(s, 300, [](float a, float b) { return a * b; });
}
void BM_divide_single(benchmark::State& s) {
  run_single(s, 300, [](wf::Single a, wf::Single b) { return wf::divide(a, b); });
}
void BM_divide_float(benchmark::State& s) {
  run_native(s, 300, [](float a, float b) { return a / b; });
}
void BM_sine_single(benchmark::State& s) {
  run_single(s, 7, [](wf::Single a, wf::Single) { return wf::sine(a); });
}
void BM_sine_float(benchmark::State& s) {
  run_native(s, 7, [](float a, float) { return std::sin(a); });
}
void BM_cosine_single(benchmark::State& s) {
  run_single(s, 7, [](wf::Single a, wf::Single) { return wf::cosine(a); });
}
void BM_cosine_float(benchmark::State& s) {
  run_native(s, 7, [](float a, float) { return std::cos(a); });
}
void BM_to_integer_single(benchmark::State& s) {
  run_single(s, 700, [](wf::Single a, wf::Single) { return wf::to_integer(a); });
}
void BM_to_integer_float(benchmark::State& s) {
  run_native(s, 700, [](float a, float) { return std::lround(a); });
}

// A dependent chain (each result feeds the next), as in the viewer's transform.
void BM_multiply_add_chain_single(benchmark::State& state) {
  // With factors and addends within [-1, 1], each step raises the magnitude by at most about 1, so
  // x stays near 1025 at most and cannot overflow.
  const Operands& o = operands(1, 2);
  for (auto _ : state) {
    wf::Single x = o.sa[0];
    // Each step must wait for the previous x, so this measures latency, where the independent
    // operations above may overlap in the processor.
    for (std::size_t i = 0; i < count; ++i) x = wf::add(wf::multiply(x, o.sb[i]), o.sa[i]);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
void BM_multiply_add_chain_float(benchmark::State& state) {
  const Operands& o = operands(1, 2);
  for (auto _ : state) {
    float x = o.fa[0];
    // No fused multiply-add: the numeric library's options keep every operation rounded.
    for (std::size_t i = 0; i < count; ++i) x = x * o.fb[i] + o.fa[i];
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_add_single);
BENCHMARK(BM_add_float);
BENCHMARK(BM_multiply_single);
BENCHMARK(BM_multiply_float);
BENCHMARK(BM_divide_single);
BENCHMARK(BM_divide_float);
BENCHMARK(BM_sine_single);
BENCHMARK(BM_sine_float);
BENCHMARK(BM_cosine_single);
BENCHMARK(BM_cosine_float);
BENCHMARK(BM_to_integer_single);
BENCHMARK(BM_to_integer_float);
BENCHMARK(BM_multiply_add_chain_single);
BENCHMARK(BM_multiply_add_chain_float);

}  // namespace
