// SPDX-License-Identifier: MIT
#pragma once
// The two tables of powers of ten that number text scales by, for j from 0 to 55:
// P(j), 10^j rounded to 24 bits, as a Single; Q(j), 10^j rounded to 56 bits (ties to even).
// 10^39 and above lie beyond a Single: those P(j) are held with their exponent lowered by 128.
// Both are computed here at compile time from the exact 10^j = 5^j × 2^j (5^55 < 2^128).
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/single.hpp"
#include "numeric/wide_integer.hpp"

namespace wf {

// A 56-bit value m × 2^x with 2^55 <= m < 2^56.
struct WideValue {
  std::uint64_t m;
  int x;
};

inline constexpr std::size_t power_table_size = 56;
// Powers of ten from 10^39 up are held 2^128 low in the Single table.
inline constexpr std::size_t first_lowered_power = 39;

namespace detail {

using Wide128 = wide::U128;

// v × 2^x (v nonzero) rounded to `bits` significant bits (at most 63), to nearest, ties to even:
// m × 2^x' with m of exactly `bits` bits. `sticky` tells that nonzero bits lie below v, so that
// a seeming tie rounds up.
constexpr WideValue round_to_bits(Wide128 v, int x, bool sticky, int bits) {
  int width = wide::bit_width(v);
  if (width <= bits) return {v.low() << (bits - width), x - (bits - width)};
  int shift = width - bits;
  std::uint64_t m = (v >> shift).low();
  Wide128 rest = v & ((Wide128{1} << shift) - 1);
  Wide128 half = Wide128{1} << (shift - 1);
  x += shift;
  if (rest > half || (rest == half && (sticky || (m & 1) != 0))) {
    if (++m == std::uint64_t{1} << bits) m >>= 1, ++x;
  }
  return {m, x};
}

constexpr Wide128 power_of_five(std::size_t j) {
  Wide128 v = 1;
  for (std::size_t i = 0; i < j; ++i) v = v * 5;
  return v;
}

constexpr std::array<WideValue, power_table_size> make_wide_powers() {
  std::array<WideValue, power_table_size> table{};
  for (std::size_t j = 0; j < power_table_size; ++j) {
    table[j] = round_to_bits(power_of_five(j), int(j), false, 56);
  }
  return table;
}

constexpr std::array<Single, power_table_size> make_single_powers() {
  std::array<Single, power_table_size> table{};
  for (std::size_t j = 0; j < power_table_size; ++j) {
    WideValue r = round_to_bits(power_of_five(j), int(j), false, 24);
    // m × 2^x = m × 2^(e − 152)
    int e = r.x + 152;
    if (j >= first_lowered_power) e -= 128;
    table[j] = Single::from_parts(false, std::uint32_t(r.m), e);
  }
  return table;
}

}  // namespace detail

inline constexpr std::array<WideValue, power_table_size> powers_of_ten_wide =
    detail::make_wide_powers();
inline constexpr std::array<Single, power_table_size> powers_of_ten_single =
    detail::make_single_powers();

}  // namespace wf
