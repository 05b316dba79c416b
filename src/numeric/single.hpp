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

#if defined(__FAST_MATH__)
#error "Single needs binary32 arithmetic that rounds every operation to nearest"
#endif

namespace wf {

class Single;
namespace single_detail {
constexpr float value(Single s) noexcept;
constexpr Single from_value(float r) noexcept;
constexpr std::uint32_t word(Single s) noexcept;
constexpr Single from_word(std::uint32_t w) noexcept;
}  // namespace single_detail

class Single {
 public:
  constexpr Single() noexcept = default;  // zero

  // The 4-byte storage form: byte 0 significand bits 0-7, byte 1 bits 8-15, byte 2 sign in bit 7
  // and significand bits 16-22, byte 3 the exponent (0 for zero: the other bytes then mean
  // nothing).
  static constexpr Single from_storage(std::array<std::uint8_t, 4> b) noexcept {
    return from_bits(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                     std::uint32_t{b[3]} << 24);
  }
  // The storage form read as one little-endian 32-bit word (byte 3 in the top bits).
  static constexpr Single from_bits(std::uint32_t bits) noexcept {
    Single s;
    if ((bits >> 24) != 0)
      s.set_word((bits & 0x800000u) << 8 | field(bits >> 24) | (bits & 0x7FFFFFu));
    return s;
  }
  // ±m × 2^(e − 152); m must lie in 2^23..2^24 − 1 and e in 1..255.
  static constexpr Single from_parts(bool negative, std::uint32_t m, int e) noexcept {
    return from_bits(std::uint32_t(e) << 24 | (negative ? 0x800000u : 0u) | (m & 0x7FFFFFu));
  }
  // A whole number of magnitude up to 2^24, held exactly (a larger one keeps its top 24 bits).
  static constexpr Single from_integer(std::int32_t n) noexcept {
    std::uint32_t m = n < 0 ? 0u - std::uint32_t(n) : std::uint32_t(n);
    if (m <= 0x1000000u) return single_detail::from_value(float(n));
    int shift = 8 - std::countl_zero(m);
    return from_parts(n < 0, m >> shift, 152 + shift);
  }

  constexpr std::array<std::uint8_t, 4> storage() const noexcept {
    std::uint32_t b = bits();
    return {std::uint8_t(b), std::uint8_t(b >> 8), std::uint8_t(b >> 16), std::uint8_t(b >> 24)};
  }
  constexpr std::uint32_t bits() const noexcept {
    return std::uint32_t(exponent()) << 24 | (word() >> 8 & 0x800000u) | (word() & 0x7FFFFFu);
  }
  constexpr bool is_zero() const noexcept { return word() == 0; }
  constexpr bool is_negative() const noexcept { return (word() >> 31) != 0; }
  constexpr int exponent() const noexcept {
    int f = int(word() >> 23 & 0xFFu);
    return f >= 254 ? f - 253 : f == 0 ? 0 : f + 2;
  }
  constexpr std::uint32_t significand() const noexcept {
    return is_zero() ? 0u : (word() & 0x7FFFFFu) | 0x800000u;
  }
  // The exact value (every Single is a double).
  constexpr double to_double() const noexcept;

 private:
  friend constexpr float single_detail::value(Single s) noexcept;
  friend constexpr Single single_detail::from_value(float r) noexcept;
  friend constexpr std::uint32_t single_detail::word(Single s) noexcept;
  friend constexpr Single single_detail::from_word(std::uint32_t w) noexcept;

  // The exponent field of the held word for exponent e in 1..255.
  static constexpr std::uint32_t field(std::uint32_t e) noexcept {
    return (e >= 3 ? e - 2 : e + 253) << 23;
  }
  constexpr std::uint32_t word() const noexcept { return std::bit_cast<std::uint32_t>(value_); }
  constexpr void set_word(std::uint32_t w) noexcept { value_ = std::bit_cast<float>(w); }

  // Held as a binary32 word: sign (bit 31), exponent field (bits 23-30) and the 23 stored
  // significand bits; zero is the word 0. For e >= 3 the field is e − 2 and the word is the
  // binary32 number of the same value, so that arithmetic on it is native. The values below
  // 2^-126 (e = 1 and 2), which binary32 holds with fewer bits, take the fields 254 and 255:
  // no other Single reaches 2^127, so a binary32 reading of them is 2^127 or more, infinite or
  // not a number, and they never pass for ordinary values.
  float value_ = 0.0f;
};

constexpr Single negate(Single a) noexcept;

namespace single_detail {

constexpr float value(Single s) noexcept { return s.value_; }
constexpr Single from_value(float r) noexcept {
  Single s;
  s.value_ = r;
  return s;
}
constexpr std::uint32_t word(Single s) noexcept { return s.word(); }
constexpr Single from_word(std::uint32_t w) noexcept {
  Single s;
  s.set_word(w);
  return s;
}

inline constexpr std::uint32_t magnitude_mask = 0x7FFFFFFFu;
inline constexpr std::uint32_t exponent_unit = 0x800000u;  // 1 in the exponent field

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559 &&
              FLT_EVAL_METHOD == 0);

[[noreturn]] void raise_overflow();
[[noreturn]] void raise_division_by_zero();

// Zero or exponent 3 or more: the value is zero or a normal binary32 (and so a binary64). The
// fields 1 to 253 are the ordinary values; field 0 is only ever zero.
constexpr bool ordinary_or_zero(Single s) noexcept {
  return (word(s) & magnitude_mask) < 254 * exponent_unit;
}
constexpr bool ordinary(Single s) noexcept {
  return (word(s) & magnitude_mask) - 1u < 254 * exponent_unit - 1u;
}
// A binary32 result with exponent field from lowest to 253 has not passed the largest Single.
// With field 2 or more it has not lost bits below 2^-126 either, so it was rounded by the rule
// that add, multiply and divide share: binary32 arithmetic, in its default rounding, rounds the
// exact result to nearest, halves to even, as the rule does there.
constexpr bool ordinary_result(float r, std::uint32_t lowest = 2) noexcept {
  return (std::bit_cast<std::uint32_t>(r) & magnitude_mask) - lowest * exponent_unit <
         (254 - lowest) * exponent_unit;
}
// A sum of two normal binary32 numbers (or zeros) below 2^-126 is exact, so the sum is rounded
// by the rule from field 1 up. The larger operand alone is the Single sum where the exponents
// are more than 24 apart; binary32 gives the same there except where the larger is a power of
// two, the exponents 25 apart and the signs differ, when its result has all 23 stored
// significand bits set. Sums with all of them set take the exact path.
constexpr bool ordinary_sum(float r) noexcept {
  std::uint32_t w = std::bit_cast<std::uint32_t>(r);
  return (w & magnitude_mask) - exponent_unit < 253 * exponent_unit && ((w + 1u) & 0x7FFFFFu) != 0;
}

// Everything else, computed exactly and rounded by the rule in whole numbers: zero sums, operands
// or results below 2^-126, overflow, sums with all stored significand bits set, zero divisors.
Single add_rare(Single a, Single b);
Single multiply_rare(Single a, Single b);
Single divide_rare(Single a, Single b);

}  // namespace single_detail

constexpr Single negate(Single a) noexcept {
  return single_detail::from_word(single_detail::word(a) ^ (a.is_zero() ? 0u : 0x80000000u));
}
constexpr Single absolute(Single a) noexcept {
  return single_detail::from_word(single_detail::word(a) & single_detail::magnitude_mask);
}
constexpr bool is_positive(Single a) noexcept { return std::int32_t(single_detail::word(a)) > 0; }

// Equal by value: any zero equals any zero.
constexpr bool operator==(Single a, Single b) noexcept {
  return single_detail::word(a) == single_detail::word(b);
}

// Orders by value: exponent and significand side by side grow with the magnitude.
constexpr std::strong_ordering compare(Single a, Single b) noexcept {
  auto key = [](Single s) {
    std::int32_t magnitude =
        std::int32_t(std::uint32_t(s.exponent()) << 23 | (single_detail::word(s) & 0x7FFFFFu));
    return s.is_negative() ? -magnitude : magnitude;
  };
  return key(a) <=> key(b);
}

constexpr double Single::to_double() const noexcept {
  if (is_zero()) return 0.0;
  // m x 2^(e - 152) is 1.f x 2^(e - 129): the binary64 biased exponent is e + 894.
  return std::bit_cast<double>(std::uint64_t(word() >> 31) << 63 |
                               std::uint64_t(exponent() + 894) << 52 |
                               std::uint64_t(word() & 0x7FFFFFu) << 29);
}

// The binary32 operation on the held values. The tests of operands and result only decide
// whether its result stands, so they run beside the value, not before it. The operands must be
// tested: a reading of 2^127 or more would pass for an ordinary result with a partner near it,
// or times a small one.
inline Single add(Single a, Single b) {
  using namespace single_detail;
  float r = value(a) + value(b);
  if (ordinary_or_zero(a) && ordinary_or_zero(b) && ordinary_sum(r)) [[likely]]
    return from_value(r);
  return add_rare(a, b);
}

inline Single subtract(Single a, Single b) {
  using namespace single_detail;
  float r = value(a) - value(b);
  if (ordinary_or_zero(a) && ordinary_or_zero(b) && ordinary_sum(r)) [[likely]]
    return from_value(r);
  return add_rare(a, negate(b));
}

// A binary32 product of zeros or normal numbers that is zero is zero or an exact product of at
// most 2^-150, which the rule makes zero too.
inline Single multiply(Single a, Single b) {
  using namespace single_detail;
  float r = value(a) * value(b);
  bool operands = ordinary_or_zero(a) && ordinary_or_zero(b);
  if (operands && ordinary_result(r)) [[likely]]
    return from_value(r);
  if (operands && r == 0) return Single{};
  return multiply_rare(a, b);
}

// Error 11 for any zero divisor, also 0 / 0. A zero binary32 quotient of an ordinary divisor is a
// zero dividend or an exact quotient of at most 2^-150.
inline Single divide(Single a, Single b) {
  using namespace single_detail;
  float r = value(a) / value(b);
  bool operands = ordinary_or_zero(a) && ordinary(b);
  if (operands && ordinary_result(r)) [[likely]]
    return from_value(r);
  if (operands && r == 0) return Single{};
  return divide_rare(a, b);
}

// a x 2^n for n in 0..255. A negative n lowers the exponent; below 2^-128 the result is zero.
inline Single times_power_of_two(Single a, int n) {
  if (a.is_zero()) return a;
  if (n > 255) [[unlikely]]
    single_detail::raise_overflow();
  int e = a.exponent() + n;
  if (e > 255) [[unlikely]]
    single_detail::raise_overflow();
  if (e < 1) return Single{};
  return Single::from_parts(a.is_negative(), a.significand(), e);
}

// Rounds half away from zero (only the bit worth 1/2 decides); error 6 outside -32768..32767.
inline std::int16_t to_integer(Single a) {
  // From 1/2 up the exponent e is the field f + 2.
  std::uint32_t f = single_detail::word(a) >> 23 & 0xFFu;
  if (f - 126u >= 128u) return 0;  // zero, |a| < 1/2, and the fields 254 and 255 below 2^-126
  if (f > 142) [[unlikely]]
    single_detail::raise_overflow();  // |a| >= 65536
  // |a| = m x 2^(e - 152); the bits worth 1/2 and more, plus 1/2, halved.
  std::uint32_t n = ((((single_detail::word(a) & 0x7FFFFFu) | 0x800000u) >> (149 - f)) + 1u) >> 1;
  bool negative = a.is_negative();
  if (n > (negative ? 32768u : 32767u)) [[unlikely]]
    single_detail::raise_overflow();
  return std::int16_t(negative ? -std::int32_t(n) : std::int32_t(n));
}

// Cuts towards zero by clearing the significand bits worth less than 1. Exact.
inline Single integer_part(Single a) noexcept {
  // From 1 up the exponent e is the field f + 2.
  std::uint32_t f = single_detail::word(a) >> 23 & 0xFFu;
  if (f - 127u >= 127u) return Single{};  // zero, |a| < 1, and the fields 254 and 255
  if (f >= 150) return a;
  return single_detail::from_word(single_detail::word(a) & ~((1u << (150 - f)) - 1u));
}

// Sine and cosine of x in radians, by one fixed polynomial in turns; every step a rounded
// operation in a fixed order. Neither fails.
Single sine(Single x) noexcept;
Single cosine(Single x) noexcept;

}  // namespace wf
