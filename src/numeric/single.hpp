// SPDX-License-Identifier: MIT
#pragma once
// Single: the one number type. A nonzero value is (sign, 24-bit significand m with
// 2^23 <= m < 2^24, exponent e in 1..255) and means ±m × 2^(e − 152). Zero is e = 0 and has no
// sign. There are no infinities, no not-a-number values and no values below 2^−128.
// Every operation rounds on its own; the order of operations is part of every result.
#include <array>
#include <bit>
#include <cfloat>
#include <compare>
#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__FAST_MATH__)
#error "Single needs binary32 arithmetic that rounds every operation to nearest"
#endif

namespace wf {

class Single;
namespace single_detail {

// The fast path's precondition on this CPU and compiler: float is binary32 and each float
// operation is rounded as binary32 (FLT_EVAL_METHOD 0; x87 arithmetic keeps excess precision).
// Where it fails, every operation takes its exact path in whole numbers. WF_PORTABLE_NUMBERS
// asks for that path on any machine, so that a 64-bit build runs what such a CPU runs.
#if defined(WF_PORTABLE_NUMBERS)
inline constexpr bool host_binary32 = false;
#else
inline constexpr bool host_binary32 = std::numeric_limits<float>::is_iec559 &&
                                      std::numeric_limits<float>::digits == 24 &&
                                      sizeof(float) == 4 && FLT_EVAL_METHOD == 0;
#endif

// The form in which a Single holds its binary32 pattern: the float itself, so that the operations
// work on it with no moves between register kinds. A build whose calling convention may quieten
// a float holding a signalling-not-a-number pattern (the values below 2^-126 take such patterns)
// holds the 32-bit word instead: define WF_SINGLE_HELD_AS_WORD. So does a build without the
// fast path, whose x87 loads would quieten it. Only `held_pattern`, `from_held_pattern`,
// `value` and `from_value` below touch the held form.
#if defined(WF_SINGLE_HELD_AS_WORD)
using HeldForm = std::uint32_t;
#else
using HeldForm = std::conditional_t<host_binary32, float, std::uint32_t>;
#endif

constexpr float value(Single s) noexcept;
constexpr Single from_value(float r) noexcept;
constexpr std::uint32_t held_pattern(Single s) noexcept;
constexpr Single from_held_pattern(std::uint32_t w) noexcept;
}  // namespace single_detail

class Single {
 public:
  constexpr Single() noexcept = default;  // zero

  // The 4-byte storage form: byte 0 significand bits 0-7, byte 1 bits 8-15, byte 2 sign in bit 7
  // and significand bits 16-22, byte 3 the exponent (0 for zero: the other bytes then mean
  // nothing).
  static constexpr Single from_storage(std::array<std::uint8_t, 4> b) noexcept {
    return from_storage_word(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                             std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
  }
  // The storage form read as one little-endian 32-bit word (byte 3 in the top bits).
  static constexpr Single from_storage_word(std::uint32_t w) noexcept {
    Single s;
    if ((w >> 24) != 0) s.set_held_pattern((w & 0x800000u) << 8 | field(w >> 24) | (w & 0x7FFFFFu));
    return s;
  }
  // ±m × 2^(e − 152); m must lie in 2^23..2^24 − 1 and e in 1..255.
  static constexpr Single from_parts(bool negative, std::uint32_t m, int e) noexcept {
    return from_storage_word(std::uint32_t(e) << 24 | (negative ? 0x800000u : 0u) |
                             (m & 0x7FFFFFu));
  }
  // A whole number of magnitude up to 2^24, held exactly (a larger one keeps its top 24 bits).
  static constexpr Single from_integer(std::int32_t n) noexcept {
    std::uint32_t m = n < 0 ? 0u - std::uint32_t(n) : std::uint32_t(n);
    if (single_detail::host_binary32 && m <= 0x1000000u) return single_detail::from_value(float(n));
    if (m == 0) return Single{};
    int shift = 8 - std::countl_zero(m);
    if (shift <= 0) return from_parts(n < 0, m << -shift, 152 + shift);
    return from_parts(n < 0, m >> shift, 152 + shift);
  }

  constexpr std::array<std::uint8_t, 4> storage() const noexcept {
    std::uint32_t b = storage_word();
    return {std::uint8_t(b), std::uint8_t(b >> 8), std::uint8_t(b >> 16), std::uint8_t(b >> 24)};
  }
  constexpr std::uint32_t storage_word() const noexcept {
    return std::uint32_t(exponent()) << 24 | (held_pattern() >> 8 & 0x800000u) |
           (held_pattern() & 0x7FFFFFu);
  }
  constexpr bool is_zero() const noexcept { return held_pattern() == 0; }
  constexpr bool is_negative() const noexcept { return (held_pattern() >> 31) != 0; }
  constexpr int exponent() const noexcept {
    int f = int(held_pattern() >> 23 & 0xFFu);
    return f >= 254 ? f - 253 : f == 0 ? 0 : f + 2;
  }
  constexpr std::uint32_t significand() const noexcept {
    return is_zero() ? 0u : (held_pattern() & 0x7FFFFFu) | 0x800000u;
  }
  // The exact value (every Single is a double).
  constexpr double to_double() const noexcept;

 private:
  friend constexpr float single_detail::value(Single s) noexcept;
  friend constexpr Single single_detail::from_value(float r) noexcept;
  friend constexpr std::uint32_t single_detail::held_pattern(Single s) noexcept;
  friend constexpr Single single_detail::from_held_pattern(std::uint32_t w) noexcept;

  // The exponent field of the held word for exponent e in 1..255.
  static constexpr std::uint32_t field(std::uint32_t e) noexcept {
    return (e >= 3 ? e - 2 : e + 253) << 23;
  }
  // The binary32 pattern held (described below), whatever form holds it.
  constexpr std::uint32_t held_pattern() const noexcept {
    return std::bit_cast<std::uint32_t>(held_);
  }
  constexpr void set_held_pattern(std::uint32_t w) noexcept {
    held_ = std::bit_cast<single_detail::HeldForm>(w);
  }

  // Held as a binary32 word: sign (bit 31), exponent field (bits 23-30) and the 23 stored
  // significand bits; zero is the word 0. For e >= 3 the field is e − 2 and the word is the
  // binary32 number of the same value, so that arithmetic on it is native. The values below
  // 2^-126 (e = 1 and 2), which binary32 holds with fewer bits, take the fields 254 and 255:
  // no other Single reaches 2^127, so a binary32 reading of them is 2^127 or more, infinite or
  // not a number, and they never pass the operand tests of the fast path.
  single_detail::HeldForm held_{};
};

constexpr Single negate(Single a) noexcept;

namespace single_detail {

// The held pattern as a binary32 number, and a Single holding a binary32 result's pattern.
constexpr float value(Single s) noexcept { return std::bit_cast<float>(s.held_); }
constexpr Single from_value(float r) noexcept {
  Single s;
  s.held_ = std::bit_cast<HeldForm>(r);
  return s;
}
constexpr std::uint32_t held_pattern(Single s) noexcept { return s.held_pattern(); }
constexpr Single from_held_pattern(std::uint32_t w) noexcept {
  Single s;
  s.set_held_pattern(w);
  return s;
}

inline constexpr std::uint32_t magnitude_mask = 0x7FFFFFFFu;
inline constexpr std::uint32_t exponent_unit = 0x800000u;  // 1 in the exponent field

[[noreturn]] void raise_overflow();
[[noreturn]] void raise_division_by_zero();

// The fast path: each operation is the binary32 operation on the held values, and stands where
// the tests below pass. Why binary32 then gives the Single result, bit for bit, is argued once,
// beside the reference tests that check it (tests/reference/numeric_single_reference.hpp).

// Operand test: zero or exponent 3 or more (fields 0 to 253), a value binary32 holds exactly.
// It fails for every operand where the fast path's precondition fails.
constexpr bool is_zero_or_normal_binary32(Single s) noexcept {
  return host_binary32 && (held_pattern(s) & magnitude_mask) < 254 * exponent_unit;
}
// Divisor test: exponent 3 or more (fields 1 to 253); zero is not one.
constexpr bool is_normal_binary32(Single s) noexcept {
  return host_binary32 && (held_pattern(s) & magnitude_mask) - 1u < 254 * exponent_unit - 1u;
}
// Product and quotient test: field 2 to 253, neither beyond the largest Single nor rounded at
// fewer bits than 24.
constexpr bool is_rounded_as_single(float r) noexcept {
  return (std::bit_cast<std::uint32_t>(r) & magnitude_mask) - 2 * exponent_unit <
         252 * exponent_unit;
}
// Sum test: field 1 to 253 and not all 23 stored significand bits set (the one pattern where
// binary32 and the Single sum part, for exponents 25 apart).
constexpr bool is_sum_rounded_as_single(float r) noexcept {
  std::uint32_t w = std::bit_cast<std::uint32_t>(r);
  return (w & magnitude_mask) - exponent_unit < 253 * exponent_unit && ((w + 1u) & 0x7FFFFFu) != 0;
}

// Everything else, computed exactly and rounded by the rule in whole numbers: zero sums, operands
// or results below 2^-126, overflow, sums with all stored significand bits set, zero divisors;
// and every operation where the fast path's precondition fails.
Single add_rare(Single a, Single b);
Single multiply_rare(Single a, Single b);
Single divide_rare(Single a, Single b);

}  // namespace single_detail

constexpr Single negate(Single a) noexcept {
  return single_detail::from_held_pattern(single_detail::held_pattern(a) ^
                                          (a.is_zero() ? 0u : 0x80000000u));
}
constexpr Single absolute(Single a) noexcept {
  return single_detail::from_held_pattern(single_detail::held_pattern(a) &
                                          single_detail::magnitude_mask);
}
constexpr bool is_positive(Single a) noexcept {
  return std::int32_t(single_detail::held_pattern(a)) > 0;
}

// Equal by value: any zero equals any zero.
constexpr bool operator==(Single a, Single b) noexcept {
  return single_detail::held_pattern(a) == single_detail::held_pattern(b);
}

// Orders by value: exponent and significand side by side grow with the magnitude.
constexpr std::strong_ordering compare(Single a, Single b) noexcept {
  auto key = [](Single s) {
    std::int32_t magnitude = std::int32_t(std::uint32_t(s.exponent()) << 23 |
                                          (single_detail::held_pattern(s) & 0x7FFFFFu));
    return s.is_negative() ? -magnitude : magnitude;
  };
  return key(a) <=> key(b);
}

// a > b by value, as compare says. Zeros and values from 2^-126 up compare as binary32 numbers
// (a held zero is always +0).
[[gnu::always_inline]] constexpr bool is_greater(Single a, Single b) noexcept {
  using namespace single_detail;
  if (is_zero_or_normal_binary32(a) && is_zero_or_normal_binary32(b)) [[likely]]
    return value(a) > value(b);
  return compare(a, b) == std::strong_ordering::greater;
}

constexpr double Single::to_double() const noexcept {
  if (is_zero()) return 0.0;
  // m x 2^(e - 152) is 1.f x 2^(e - 129): the binary64 biased exponent is e + 894.
  return std::bit_cast<double>(std::uint64_t(held_pattern() >> 31) << 63 |
                               std::uint64_t(exponent() + 894) << 52 |
                               std::uint64_t(held_pattern() & 0x7FFFFFu) << 29);
}

// The operations below are always inlined: each is a few instructions beside its rare path, and
// a large caller must not make the compiler keep an out-of-line copy. Where the fast path's
// precondition fails they make no float operation at all.
//
// The binary32 operation on the held values. The tests of operands and result only decide
// whether its result stands, so they run beside the value, not before it. Both operands are
// tested: a held value below 2^-126 reads as 2^127 or more and could give a result that passes.
[[gnu::always_inline]] inline Single add(Single a, Single b) {
  using namespace single_detail;
  if constexpr (!host_binary32) return add_rare(a, b);
  float r = value(a) + value(b);
  if (is_zero_or_normal_binary32(a) && is_zero_or_normal_binary32(b) && is_sum_rounded_as_single(r))
      [[likely]]
    return from_value(r);
  return add_rare(a, b);
}

[[gnu::always_inline]] inline Single subtract(Single a, Single b) {
  using namespace single_detail;
  if constexpr (!host_binary32) return add_rare(a, negate(b));
  float r = value(a) - value(b);
  if (is_zero_or_normal_binary32(a) && is_zero_or_normal_binary32(b) && is_sum_rounded_as_single(r))
      [[likely]]
    return from_value(r);
  return add_rare(a, negate(b));
}

// A zero binary32 product of tested operands is zero by the rule too.
[[gnu::always_inline]] inline Single multiply(Single a, Single b) {
  using namespace single_detail;
  if constexpr (!host_binary32) return multiply_rare(a, b);
  float r = value(a) * value(b);
  bool operands = is_zero_or_normal_binary32(a) && is_zero_or_normal_binary32(b);
  if (operands && is_rounded_as_single(r)) [[likely]]
    return from_value(r);
  if (operands && r == 0) return Single{};
  return multiply_rare(a, b);
}

// Error 11 for any zero divisor, also 0 / 0. A zero binary32 quotient of tested operands is zero
// by the rule too.
[[gnu::always_inline]] inline Single divide(Single a, Single b) {
  using namespace single_detail;
  if constexpr (!host_binary32) return divide_rare(a, b);
  float r = value(a) / value(b);
  bool operands = is_zero_or_normal_binary32(a) && is_normal_binary32(b);
  if (operands && is_rounded_as_single(r)) [[likely]]
    return from_value(r);
  if (operands && r == 0) return Single{};
  return divide_rare(a, b);
}

// a x 2^n for n in 0..255. A negative n lowers the exponent; below 2^-128 the result is zero.
[[gnu::always_inline]] inline Single times_power_of_two(Single a, int n) {
  if (a.is_zero()) return a;
  if (n > 255) [[unlikely]]
    single_detail::raise_overflow();
  int e = a.exponent() + n;
  if (e > 255) [[unlikely]]
    single_detail::raise_overflow();
  if (e < 1) return Single{};
  return Single::from_parts(a.is_negative(), a.significand(), e);
}

// times_power_of_two(a, 1): where the exponent field is 1 to 252, one more in it.
[[gnu::always_inline]] inline Single times_two(Single a) {
  using namespace single_detail;
  std::uint32_t w = held_pattern(a);
  if ((w & magnitude_mask) - exponent_unit < 252 * exponent_unit) [[likely]]
    return from_held_pattern(w + exponent_unit);
  return times_power_of_two(a, 1);
}

// Rounds half away from zero (only the bit worth 1/2 decides); error 6 outside -32768..32767.
[[gnu::always_inline]] inline std::int16_t to_integer(Single a) {
  // From 1/2 up the exponent e is the field f + 2.
  std::uint32_t f = single_detail::held_pattern(a) >> 23 & 0xFFu;
  if (f - 126u >= 128u) return 0;  // zero, |a| < 1/2, and the fields 254 and 255 below 2^-126
  if (f > 142) [[unlikely]]
    single_detail::raise_overflow();  // |a| >= 65536
  // |a| = m x 2^(e - 152); the bits worth 1/2 and more, plus 1/2, halved.
  std::uint32_t n =
      ((((single_detail::held_pattern(a) & 0x7FFFFFu) | 0x800000u) >> (149 - f)) + 1u) >> 1;
  bool negative = a.is_negative();
  if (n > (negative ? 32768u : 32767u)) [[unlikely]]
    single_detail::raise_overflow();
  return std::int16_t(negative ? -std::int32_t(n) : std::int32_t(n));
}

// Cuts towards zero by clearing the significand bits worth less than 1. Exact.
[[gnu::always_inline]] inline Single integer_part(Single a) noexcept {
  // From 1 up the exponent e is the field f + 2.
  std::uint32_t f = single_detail::held_pattern(a) >> 23 & 0xFFu;
  if (f - 127u >= 127u) return Single{};  // zero, |a| < 1, and the fields 254 and 255
  if (f >= 150) return a;
  return single_detail::from_held_pattern(single_detail::held_pattern(a) &
                                          ~((1u << (150 - f)) - 1u));
}

// Sine and cosine of x in radians, by one fixed polynomial in turns; every step a rounded
// operation in a fixed order. Neither fails.
Single sine(Single x) noexcept;
Single cosine(Single x) noexcept;

}  // namespace wf
