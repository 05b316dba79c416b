// SPDX-License-Identifier: MIT
// parse_number beside the C library's strtof on the same texts, in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "numeric/number_text.hpp"

namespace {

// Items as they stand in the model's records: whole numbers and one decimal place, signed.
constexpr std::string_view record_items[] = {"-27.3", "4.7",  "124", "-8.7", "0",   "35.6",
                                             "-10",   "21.5", "9.3", "-117", "1.5", "-48"};
// Longer texts that take the 56-bit path or a large scale.
constexpr std::string_view wide_items[] = {"3.14159265", "1978348E25", "-0.000123456789",
                                           "170141173319264429905852091742258462720"};

template <std::size_t Count>
void run_parse_number(benchmark::State& state, const std::string_view (&items)[Count]) {
  for (auto _ : state) {
    for (std::string_view item : items) {
      std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(item.data()),
                                         item.size());
      benchmark::DoNotOptimize(wf::parse_number(text, 0));
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(Count));
}

// The string_views above point into zero-terminated literals, as strtof needs.
template <std::size_t Count>
void run_strtof(benchmark::State& state, const std::string_view (&items)[Count]) {
  for (auto _ : state) {
    for (std::string_view item : items) {
      char* end = nullptr;
      benchmark::DoNotOptimize(std::strtof(item.data(), &end));
      benchmark::DoNotOptimize(end);
    }
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(Count));
}

void BM_ParseNumber_RecordItems(benchmark::State& s) { run_parse_number(s, record_items); }
void BM_Strtof_RecordItems(benchmark::State& s) { run_strtof(s, record_items); }
void BM_ParseNumber_WideItems(benchmark::State& s) { run_parse_number(s, wide_items); }
void BM_Strtof_WideItems(benchmark::State& s) { run_strtof(s, wide_items); }

BENCHMARK(BM_ParseNumber_RecordItems);
BENCHMARK(BM_Strtof_RecordItems);
BENCHMARK(BM_ParseNumber_WideItems);
BENCHMARK(BM_Strtof_WideItems);

}  // namespace
