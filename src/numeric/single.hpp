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
      s.word_ = (bits & 0x800000u) << 8 | (bits >> 24) << 23 | (bits & 0x7FFFFFu);
    return s;
  }
  // ±m × 2^(e − 152); m must lie in 2^23..2^24 − 1 and e in 1..255.
  static constexpr Single from_parts(bool negative, std::uint32_t m, int e) noexcept {
    return from_bits(std::uint32_t(e) << 24 | (negative ? 0x800000u : 0u) | (m & 0x7FFFFFu));
  }
  // A whole number of magnitude up to 2^24, held exactly.
  static constexpr Single from_integer(std::int32_t n) noexcept {
    if (n == 0) return Single{};
    bool negative = n < 0;
    std::uint32_t m = negative ? 0u - std::uint32_t(n) : std::uint32_t(n);
    int e = 152;
    while (m < 0x800000u) m <<= 1, --e;
    while (m >= 0x1000000u) m >>= 1, ++e;
    return from_parts(negative, m, e);
  }

  constexpr std::array<std::uint8_t, 4> storage() const noexcept {
    std::uint32_t b = bits();
    return {std::uint8_t(b), std::uint8_t(b >> 8), std::uint8_t(b >> 16), std::uint8_t(b >> 24)};
  }
  constexpr std::uint32_t bits() const noexcept {
    return std::uint32_t(exponent()) << 24 | (word_ >> 8 & 0x800000u) | (word_ & 0x7FFFFFu);
  }
  constexpr bool is_zero() const noexcept { return word_ == 0; }
  constexpr bool is_negative() const noexcept { return (word_ >> 31) != 0; }
  constexpr int exponent() const noexcept { return int(word_ >> 23 & 0xFFu); }
  constexpr std::uint32_t significand() const noexcept {
    return is_zero() ? 0u : (word_ & 0x7FFFFFu) | 0x800000u;
  }
  // The exact value (every Single is a double).
  constexpr double to_double() const noexcept;

 private:
  friend constexpr std::uint32_t single_detail::word(Single s) noexcept;
  friend constexpr Single single_detail::from_word(std::uint32_t w) noexcept;
  // Held as sign (bit 31), exponent e (bits 23-30) and the 23 stored significand bits; zero is 0.
  // For e >= 3 this is the binary32 word of the same value with the exponent field raised by 2.
  std::uint32_t word_ = 0;
};

constexpr Single negate(Single a) noexcept;

namespace single_detail {

constexpr std::uint32_t word(Single s) noexcept { return s.word_; }
constexpr Single from_word(std::uint32_t w) noexcept {
  Single s;
  s.word_ = w;
  return s;
}

inline constexpr std::uint32_t magnitude_mask = 0x7FFFFFFFu;
inline constexpr std::uint32_t exponent_unit = 0x800000u;            // 1 in the exponent field
inline constexpr std::uint32_t binary32_offset = 2 * exponent_unit;  // e - 2 is binary32's

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559 &&
              FLT_EVAL_METHOD == 0);

[[noreturn]] void raise_overflow();
[[noreturn]] void raise_division_by_zero();

// Exponent 3 or more: the value is a normal binary32 (and so a binary64).
constexpr bool ordinary(Single s) noexcept {
  return (word(s) & magnitude_mask) >= 3 * exponent_unit;
}
constexpr float ordinary_value(Single s) noexcept {
  return std::bit_cast<float>(word(s) - binary32_offset);
}
// A binary32 result with exponent field from lowest (at least 2) to 253 has not lost bits below
// 2^-126 and has not passed the largest Single, so it was rounded by the rule that add, multiply
// and divide share: binary32 arithmetic, in its default rounding, rounds the exact result to
// nearest, halves to even, as the rule does there.
constexpr bool ordinary_result(float r, std::uint32_t lowest = 2) noexcept {
  return (std::bit_cast<std::uint32_t>(r) & magnitude_mask) - lowest * exponent_unit <
         (254 - lowest) * exponent_unit;
}
constexpr Single from_ordinary(float r) noexcept {
  return from_word(std::bit_cast<std::uint32_t>(r) + binary32_offset);
}

// Everything else, computed exactly and rounded by the rule in whole numbers: zeros, operands or
// results below 2^-126, overflow, exponents more than 24 apart, zero divisors.
Single add_rare(Single a, Single b);
Single multiply_rare(Single a, Single b);
Single divide_rare(Single a, Single b);

}  // namespace single_detail

constexpr Single negate(Single a) noexcept {
  return a.is_zero() ? a : single_detail::from_word(single_detail::word(a) ^ 0x80000000u);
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
    std::int32_t magnitude = std::int32_t(single_detail::word(s) & single_detail::magnitude_mask);
    return s.is_negative() ? -magnitude : magnitude;
  };
  return key(a) <=> key(b);
}

constexpr double Single::to_double() const noexcept {
  if (is_zero()) return 0.0;
  // m x 2^(e - 152) is 1.f x 2^(e - 129): the binary64 biased exponent is e + 894.
  return std::bit_cast<double>(std::uint64_t(word_ >> 31) << 63 |
                               std::uint64_t(exponent() + 894) << 52 |
                               std::uint64_t(word_ & 0x7FFFFFu) << 29);
}

// When the exponents differ by more than 24 the operand with the larger exponent is the result,
// unchanged; otherwise the exact sum, rounded. Magnitude words less than 24 exponent units apart
// have exponents at most 24 apart. The operands are not tested for being ordinary: if either is
// zero or below 2^-126, its binary32 reading is -2^127, infinite, not a number or below 2^-126,
// and the other operand is below 2^-101, so the binary32 sum falls outside 2^-99..2^127 and
// takes the exact path.
inline Single add(Single a, Single b) {
  using namespace single_detail;
  std::uint32_t ma = word(a) & magnitude_mask, mb = word(b) & magnitude_mask;
  if (ma - mb + 24 * exponent_unit < 48 * exponent_unit) [[likely]] {
    float r = ordinary_value(a) + ordinary_value(b);
    if (ordinary_result(r, 28)) [[likely]]
      return from_ordinary(r);
  }
  return add_rare(a, b);
}

inline Single subtract(Single a, Single b) { return add(a, negate(b)); }

inline Single multiply(Single a, Single b) {
  using namespace single_detail;
  std::uint32_t ma = word(a) & magnitude_mask, mb = word(b) & magnitude_mask;
  if ((ma < mb ? ma : mb) >= 3 * exponent_unit) [[likely]] {
    float r = ordinary_value(a) * ordinary_value(b);
    if (ordinary_result(r)) [[likely]]
      return from_ordinary(r);
  }
  return multiply_rare(a, b);
}

// Error 11 for any zero divisor, also 0 / 0.
inline Single divide(Single a, Single b) {
  using namespace single_detail;
  std::uint32_t ma = word(a) & magnitude_mask, mb = word(b) & magnitude_mask;
  if ((ma < mb ? ma : mb) >= 3 * exponent_unit) [[likely]] {
    float r = ordinary_value(a) / ordinary_value(b);
    if (ordinary_result(r)) [[likely]]
      return from_ordinary(r);
  }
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
  return single_detail::from_word((single_detail::word(a) & 0x807FFFFFu) | std::uint32_t(e) << 23);
}

// Rounds half away from zero (only the bit worth 1/2 decides); error 6 outside -32768..32767.
inline std::int16_t to_integer(Single a) {
  int e = a.exponent();
  if (e < 128) return 0;  // zero and |a| < 1/2
  if (e > 144) [[unlikely]]
    single_detail::raise_overflow();  // |a| >= 65536
  // |a| = m x 2^(e - 152); the bits worth 1/2 and more, plus 1/2, halved.
  std::uint32_t n = ((a.significand() >> (151 - e)) + 1u) >> 1;
  bool negative = a.is_negative();
  if (n > (negative ? 32768u : 32767u)) [[unlikely]]
    single_detail::raise_overflow();
  return std::int16_t(negative ? -std::int32_t(n) : std::int32_t(n));
}

// Cuts towards zero by clearing the significand bits worth less than 1. Exact.
inline Single integer_part(Single a) noexcept {
  int e = a.exponent();
  if (e <= 128) return Single{};
  if (e >= 152) return a;
  return single_detail::from_word(single_detail::word(a) & ~((1u << (152 - e)) - 1u));
}

// Sine and cosine of x in radians, by one fixed polynomial in turns; every step a rounded
// operation in a fixed order. Neither fails.
Single sine(Single x) noexcept;
Single cosine(Single x) noexcept;

}  // namespace wf
