#pragma once
// Single: the one number type. A nonzero value is (sign, 24-bit significand m with
// 2^23 <= m < 2^24, exponent e in 1..255) and means ±m × 2^(e − 152). Zero is e = 0 and has no
// sign. There are no infinities, no not-a-number values and no values below 2^−128.
// Every operation rounds on its own; the order of operations is part of every result.
#include <array>
#include <compare>
#include <cstdint>

namespace wf {

class Single {
 public:
  constexpr Single() noexcept = default;  // zero

  // The 4-byte storage form: byte 0 significand bits 0-7, byte 1 bits 8-15, byte 2 sign in bit 7
  // and significand bits 16-22, byte 3 the exponent (0 for zero: the other bytes then mean nothing).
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

Single add(Single a, Single b);       // error 6
Single subtract(Single a, Single b);  // add(a, negate(b))
Single multiply(Single a, Single b);  // error 6
Single divide(Single a, Single b);    // error 11 for a zero divisor; error 6
Single times_power_of_two(Single a, int n);  // n in 0..255; error 6
std::int16_t to_integer(Single a);           // halves away from zero; error 6 outside 16 bits
Single integer_part(Single a) noexcept;      // cut towards zero
Single sine(Single x) noexcept;
Single cosine(Single x) noexcept;

constexpr Single negate(Single a) noexcept {
  return a.is_zero() ? a : Single::from_bits(a.bits() ^ 0x800000u);
}
constexpr Single absolute(Single a) noexcept { return Single::from_bits(a.bits() & ~0x800000u); }
constexpr bool is_positive(Single a) noexcept { return !a.is_zero() && !a.is_negative(); }
std::strong_ordering compare(Single a, Single b) noexcept;

// Equal by value: any zero equals any zero.
constexpr bool operator==(Single a, Single b) noexcept {
  return a.is_zero() ? b.is_zero() : a.bits() == b.bits();
}

}  // namespace wf
