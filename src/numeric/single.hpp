#pragma once
// Single: the one number type. A nonzero value is (sign, 24-bit significand m with
// 2^23 <= m < 2^24, exponent e in 1..255) and means ±m × 2^(e − 152). Zero is e = 0 and has no
// sign. There are no infinities, no not-a-number values and no values below 2^−128.
// Every operation rounds on its own; the order of operations is part of every result.
#include <array>
#include <bit>
#include <compare>
#include <cstdint>

namespace wf {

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
    s.bits_ = (bits >> 24) == 0 ? 0 : bits;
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
    return {std::uint8_t(bits_), std::uint8_t(bits_ >> 8), std::uint8_t(bits_ >> 16),
            std::uint8_t(bits_ >> 24)};
  }
  constexpr std::uint32_t bits() const noexcept { return bits_; }
  constexpr bool is_zero() const noexcept { return (bits_ >> 24) == 0; }
  constexpr bool is_negative() const noexcept { return !is_zero() && (bits_ & 0x800000u) != 0; }
  constexpr int exponent() const noexcept { return int(bits_ >> 24); }
  constexpr std::uint32_t significand() const noexcept {
    return is_zero() ? 0u : (bits_ & 0x7FFFFFu) | 0x800000u;
  }
  // The exact value (every Single is a double).
  double to_double() const noexcept;

 private:
  std::uint32_t bits_ = 0;
};

constexpr Single negate(Single a) noexcept {
  return a.is_zero() ? a : Single::from_bits(a.bits() ^ 0x800000u);
}
constexpr Single absolute(Single a) noexcept { return Single::from_bits(a.bits() & ~0x800000u); }
constexpr bool is_positive(Single a) noexcept { return !a.is_zero() && !a.is_negative(); }

// Equal by value: any zero equals any zero.
constexpr bool operator==(Single a, Single b) noexcept {
  return a.is_zero() ? b.is_zero() : a.bits() == b.bits();
}

// Orders by value. Exponent and significand side by side grow with the magnitude; zero is 0.
constexpr std::strong_ordering compare(Single a, Single b) noexcept {
  auto key = [](Single s) {
    std::int32_t magnitude = std::int32_t(s.exponent() << 23 | (s.bits() & 0x7FFFFFu));
    return s.is_negative() ? -magnitude : magnitude;
  };
  return key(a) <=> key(b);
}

inline double Single::to_double() const noexcept {
  if (is_zero()) return 0.0;
  // m x 2^(e - 152) is 1.f x 2^(e - 129): the binary64 biased exponent is e + 894.
  std::uint64_t b = std::uint64_t(bits_ & 0x7FFFFFu) << 29 | std::uint64_t(exponent() + 894) << 52 |
                    std::uint64_t(bits_ & 0x800000u) << 40;
  return std::bit_cast<double>(b);
}

namespace single_detail {

inline constexpr std::uint32_t sign_bit = 0x800000u;

[[noreturn]] void raise_overflow();
[[noreturn]] void raise_division_by_zero();

// The one rounding rule of every arithmetic result. The exact result is
// (-1)^sign x q x 2^(big_e - 128) with q = sig / 2^64 and 1/2 <= q < 1 (the top bit of sig set);
// nonzero bits lost below bit 0 of sig must have set bit 0 (sticky). The range test comes before
// rounding: big_e < 1 is zero even where rounding would reach 2^-128, big_e > 255 overflows. The
// top 24 bits are then rounded to nearest, halves to even; a carry out of the significand raises
// the exponent, which may then overflow.
inline Single round_and_pack(bool negative, int big_e, std::uint64_t sig) {
  if (big_e < 1) [[unlikely]]
    return Single{};
  std::uint64_t m = sig >> 40;
  // Adds one exactly when the 40 bits below are above half, or at half with m odd.
  m += ((sig & 0xFFFFFFFFFFull) + 0x7FFFFFFFFFull + (m & 1u)) >> 40;
  big_e += int(m >> 24);  // 2^24 is 2^23 with the exponent one higher
  if (big_e > 255) [[unlikely]]
    raise_overflow();
  return Single::from_bits(std::uint32_t(big_e) << 24 | (negative ? sign_bit : 0u) |
                           (std::uint32_t(m) & 0x7FFFFFu));
}

// Rounds an exact (or, for a quotient, once-rounded binary64) result. No subnormal binary64 ever
// arises: every product, quotient and aligned sum of Singles is zero or far above 2^-1022.
inline Single round_exact(double r) {
  std::uint64_t b = std::bit_cast<std::uint64_t>(r);
  int biased = int(b >> 52) & 0x7FF;
  if (biased == 0) return Single{};  // exact cancellation
  // r = 1.f x 2^(biased - 1023) = (sig / 2^64) x 2^(biased - 1022).
  return round_and_pack((b >> 63) != 0, biased - 894, b << 11 | 0x8000000000000000ull);
}

}  // namespace single_detail

// When the exponents differ by more than 24 the operand with the larger exponent is the result,
// unchanged. Otherwise the aligned sum needs at most 49 bits and is exact in a binary64.
inline Single add(Single a, Single b) {
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  int d = a.exponent() - b.exponent();
  if (d > 24) return a;
  if (d < -24) return b;
  return single_detail::round_exact(a.to_double() + b.to_double());
}

inline Single subtract(Single a, Single b) { return add(a, negate(b)); }

// The product of two 24-bit significands needs 48 bits: exact in a binary64.
inline Single multiply(Single a, Single b) {
  if (a.is_zero() || b.is_zero()) return Single{};
  return single_detail::round_exact(a.to_double() * b.to_double());
}

// Error 11 for any zero divisor, also 0 / 0. A quotient of 24-bit significands is never halfway
// between two 24-bit values and lies at least 2^-49 (relative) from every such halfway point and
// from every power of two it does not equal; the binary64 quotient moves it by at most 2^-54. So
// rounding the binary64 quotient gives the rounding of the exact one, range test included.
inline Single divide(Single a, Single b) {
  if (b.is_zero()) [[unlikely]]
    single_detail::raise_division_by_zero();
  if (a.is_zero()) return Single{};
  return single_detail::round_exact(a.to_double() / b.to_double());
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
  return Single::from_bits(std::uint32_t(e) << 24 | (a.bits() & 0xFFFFFFu));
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
  return Single::from_bits(a.bits() & ~((1u << (152 - e)) - 1u));
}

// Sine and cosine of x in radians, by one fixed polynomial in turns; every step a rounded
// operation in a fixed order. Neither fails.
Single sine(Single x) noexcept;
Single cosine(Single x) noexcept;

}  // namespace wf
