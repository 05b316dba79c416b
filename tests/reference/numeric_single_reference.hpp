// SPDX-License-Identifier: MIT
#pragma once
// A second, deliberately plain computation of add, subtract, multiply and divide on storage
// words: the exact result in 128-bit integers (the numeric library's wide integer, itself checked
// against the compiler's), rounded by comparing the dropped bits with half a unit. It shares
// nothing else with the number type's own code.
//
// Why the number type's fast path (numeric/single.hpp) may use binary32 arithmetic, which the
// tests against this reference check:
//
// Held form. A Single of exponent e >= 3 is held as the binary32 number of the same value
// (field e - 2, 1..253); zero as the word 0; e = 1 and 2 (below 2^-126) in the fields 254 and
// 255, read by binary32 as 2^127 or more, infinity or not a number. Binary32 arithmetic rounds
// to nearest, halves to even, like the rule, as long as it rounds at 24 bits (no subnormal
// result) and the result lies below 2^127. The compiler fuses nothing (-ffp-contract=off) and
// evaluates float as float (FLT_EVAL_METHOD 0).
//
// Operands. Only fields 0 to 253 pass (for a divisor 1 to 253). A held value below 2^-126 must
// not take part: read as 2^127 or more, two of them can differ by an ordinary amount, and one
// times a small value can give an ordinary product.
//
// Products and quotients. A result with field 2 to 253 lies in 2^-125..2^127: it was rounded at
// 24 bits (an exact value that rounds to 2^-125 or more is at least 2^-126, in the normal
// range) and it did not overflow (rounding is monotone: an exact value of 2^127 or more cannot
// round below 2^127, so a result below it means the exact value was below 2^127 and the Single
// rule's range test before rounding passed too). A zero result of nonzero normal operands is an
// exact value of at most 2^-150 (half the least subnormal), below 2^-128: zero by the rule.
// Everything else (fields 0, 1, 254 and 255) takes the exact path.
//
// Sums. Two normal binary32 numbers or zeros are multiples of 2^-149, so a sum below 2^-126 is
// exact (a subnormal, field 0, and the exact path takes it); from field 1 on, binary32 rounded
// at 24 bits. Where the Single exponents lie more than 24 apart the rule gives the larger operand
// a alone. Then |b| < ulp(a) / 2, and binary32 also gives a, except where a is a power of two,
// the exponents are 25 apart, the signs differ and |b| > ulp(a) / 4: the spacing below a is
// ulp(a) / 2, and binary32 gives a - ulp(a) / 2, whose 23 stored significand bits are all set.
// (At |b| = ulp(a) / 4 the tie goes to the even a.) So a sum with all of them set takes the
// exact path. A zero sum is exact cancellation: zero by the rule too.
#include <algorithm>
#include <cstdint>

#include "numeric/wide_integer.hpp"

namespace wf::single_reference {

using u128 = wide::U128;

enum class Op { add, subtract, multiply, divide };
const char* const op_names[] = {"add", "subtract", "multiply", "divide"};

// An expected outcome: the storage word of the result (0 for zero), or an error code.
struct Expected {
  std::uint32_t word = 0;
  int error = 0;
};

struct Parts {
  bool negative;
  std::uint64_t m;  // 2^23..2^24 - 1; 0 for zero
  int e;            // 0 for zero
};

inline Parts parts(std::uint32_t word) {
  int e = int(word >> 24);
  if (e == 0) return {false, 0, 0};
  return {((word >> 23) & 1) != 0, (word & 0x7FFFFF) | 0x800000, e};
}

inline int bit_length(u128 n) {
  int length = 0;
  while (n != u128{}) n = n >> 1, ++length;
  return length;
}

// |r| = (n + d) x 2^k with 0 <= d < 1, and d > 0 exactly when sticky.
inline Expected round_exact(bool negative, u128 n, int k, bool sticky) {
  if (n == u128{}) return {};
  int length = bit_length(n);
  int big_e = length + k + 128;  // |r| = (n / 2^length) x 2^(big_e - 128)
  if (big_e < 1) return {};
  if (big_e > 255) return {0, 6};
  u128 m;
  if (length > 24) {
    int drop = length - 24;
    m = n >> drop;
    u128 rest = n & ((u128(1) << drop) - 1);
    u128 half = u128(1) << (drop - 1);
    bool up = rest > half || (rest == half && (sticky || (m.low() & 1) != 0));
    if (up) m = m + 1;
  } else {
    m = n << (24 - length);
  }
  if (m == (u128(1) << 24)) {
    m = m >> 1;
    if (++big_e > 255) return {0, 6};
  }
  return {std::uint32_t(big_e) << 24 | (negative ? 0x800000u : 0u) |
              (std::uint32_t(m.low()) & 0x7FFFFF),
          0};
}

inline Expected reference(Op op, std::uint32_t a_word, std::uint32_t b_word) {
  Parts a = parts(a_word), b = parts(b_word);
  if (op == Op::subtract && b.e != 0) b.negative = !b.negative;
  switch (op) {
    case Op::add:
    case Op::subtract: {
      auto word = [](Parts p) {
        return p.e == 0 ? 0u
                        : std::uint32_t(p.e) << 24 | (p.negative ? 0x800000u : 0u) |
                              std::uint32_t(p.m & 0x7FFFFF);
      };
      if (a.e == 0) return {word(b), 0};
      if (b.e == 0) return {word(a), 0};
      if (a.e - b.e > 24) return {word(a), 0};
      if (b.e - a.e > 24) return {word(b), 0};
      int low = std::min(a.e, b.e);
      // Each aligned operand has at most 48 bits.
      std::int64_t sa = std::int64_t(a.m) << (a.e - low), sb = std::int64_t(b.m) << (b.e - low);
      std::int64_t sum = (a.negative ? -sa : sa) + (b.negative ? -sb : sb);
      return round_exact(sum < 0, u128(std::uint64_t(sum < 0 ? -sum : sum)), low - 152, false);
    }
    case Op::multiply:
      if (a.e == 0 || b.e == 0) return {};
      return round_exact(a.negative != b.negative, u128(a.m) * u128(b.m), a.e + b.e - 304, false);
    case Op::divide: {
      if (b.e == 0) return {0, 11};
      if (a.e == 0) return {};
      const auto [quotient, remainder] = wide::divide(u128(a.m) << 64, b.m);
      return round_exact(a.negative != b.negative, quotient, a.e - b.e - 64, remainder != 0);
    }
  }
  return {};
}

}  // namespace wf::single_reference
