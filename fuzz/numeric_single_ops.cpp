// SPDX-License-Identifier: MIT
// Two storage words from the input: every arithmetic operation against the plain exact
// computation, and the exact operations against their meaning on the exact values.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "errors/run_time_error.hpp"
#include "numeric/single.hpp"
#include "numeric_single_reference.hpp"

namespace {

using namespace wf;
using namespace wf::single_reference;

void check_arithmetic(Op op, std::uint32_t a_word, std::uint32_t b_word) {
  Single a = Single::from_storage_word(a_word), b = Single::from_storage_word(b_word);
  Expected want = reference(op, a_word, b_word), got;
  try {
    Single r = op == Op::add        ? add(a, b)
               : op == Op::subtract ? subtract(a, b)
               : op == Op::multiply ? multiply(a, b)
                                    : divide(a, b);
    got.word = r.is_zero() ? 0 : r.storage_word();
  } catch (const RunTimeError& error) {
    got.error = error.code();
  }
  if (got.word != want.word || got.error != want.error) std::abort();
}

void check_exact(Single a, Single b) {
  double x = a.to_double(), y = b.to_double();
  auto order = compare(a, b);
  if ((order < 0) != (x < y) || (order == 0) != (x == y)) std::abort();
  if ((a == b) != (x == y) || is_positive(a) != (x > 0)) std::abort();
  if (integer_part(a).to_double() != std::trunc(x)) std::abort();
  if (negate(a).to_double() != -x || absolute(a).to_double() != std::fabs(x)) std::abort();
  double n = std::floor(std::fabs(x) + 0.5) * (x < 0 ? -1 : 1);  // exact below 2^52
  try {
    if (to_integer(a) != n) std::abort();
  } catch (const RunTimeError& error) {
    if (error.code() != 6 || (n >= -32768 && n <= 32767)) std::abort();
  }
  // Never fail; the polynomial may pass 1 by a unit in the last place (cosine near 0 gives
  // 1 + 2^-23), never by more.
  Single s = sine(a), c = cosine(a);
  if (std::fabs(s.to_double()) > 1 + 0x1p-22 || std::fabs(c.to_double()) > 1 + 0x1p-22)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // Two storage words, each little-endian, so that an input means the same on every CPU.
  auto word = [](const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
  };
  const std::uint32_t a = word(data), b = word(data + 4);
  for (Op op : {Op::add, Op::subtract, Op::multiply, Op::divide}) check_arithmetic(op, a, b);
  check_exact(Single::from_storage_word(a), Single::from_storage_word(b));
  return 0;
}
