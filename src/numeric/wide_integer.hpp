// SPDX-License-Identifier: MIT
#pragma once
// Unsigned 128-bit whole numbers, for the exact products, quotients and shifts of number text.
// `HalvesU128` keeps two 64-bit halves and works with any compiler; `NativeU128` wraps the
// compiler's own 128-bit type where it has one. Both have the same operations and give the same
// results (the tests run them side by side); `U128` is the one the library uses. Every
// operation wraps modulo 2^128, a shift takes a count from 0 to 127, and a division a nonzero
// divisor.
#include <bit>
#include <cstdint>

namespace wf::wide {

class HalvesU128 {
 public:
  constexpr HalvesU128() noexcept = default;
  constexpr HalvesU128(std::uint64_t low) noexcept
      : low_(low) {}  // widening, as the built-in types
  static constexpr HalvesU128 from_halves(std::uint64_t high, std::uint64_t low) noexcept {
    HalvesU128 v;
    v.high_ = high;
    v.low_ = low;
    return v;
  }
  constexpr std::uint64_t high() const noexcept { return high_; }
  constexpr std::uint64_t low() const noexcept { return low_; }

  // The full product of two 64-bit numbers, from four 32-bit partial products.
  static constexpr HalvesU128 product(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column: at most 3 × (2^32 − 1), no overflow.
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return from_halves(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                       (middle << 32) | (p00 & 0xFFFFFFFFu));
  }

  friend constexpr HalvesU128 operator+(HalvesU128 a, HalvesU128 b) noexcept {
    const std::uint64_t low = a.low_ + b.low_;
    return from_halves(a.high_ + b.high_ + (low < a.low_ ? 1u : 0u), low);
  }
  friend constexpr HalvesU128 operator-(HalvesU128 a, HalvesU128 b) noexcept {
    return from_halves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), a.low_ - b.low_);
  }
  friend constexpr HalvesU128 operator*(HalvesU128 a, HalvesU128 b) noexcept {
    HalvesU128 p = product(a.low_, b.low_);
    p.high_ += a.high_ * b.low_ + a.low_ * b.high_;
    return p;
  }
  friend constexpr HalvesU128 operator<<(HalvesU128 a, int n) noexcept {
    if (n == 0) return a;
    if (n >= 64) return from_halves(a.low_ << (n - 64), 0);
    return from_halves(a.high_ << n | a.low_ >> (64 - n), a.low_ << n);
  }
  friend constexpr HalvesU128 operator>>(HalvesU128 a, int n) noexcept {
    if (n == 0) return a;
    if (n >= 64) return from_halves(0, a.high_ >> (n - 64));
    return from_halves(a.high_ >> n, a.low_ >> n | a.high_ << (64 - n));
  }
  friend constexpr HalvesU128 operator&(HalvesU128 a, HalvesU128 b) noexcept {
    return from_halves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr HalvesU128 operator|(HalvesU128 a, HalvesU128 b) noexcept {
    return from_halves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr bool operator==(HalvesU128 a, HalvesU128 b) noexcept = default;
  friend constexpr bool operator<(HalvesU128 a, HalvesU128 b) noexcept {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(HalvesU128 a, HalvesU128 b) noexcept { return b < a; }
  friend constexpr bool operator<=(HalvesU128 a, HalvesU128 b) noexcept { return !(b < a); }
  friend constexpr bool operator>=(HalvesU128 a, HalvesU128 b) noexcept { return !(a < b); }

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
class NativeU128 {
 public:
  __extension__ typedef unsigned __int128 Held;

  constexpr NativeU128() noexcept = default;
  constexpr NativeU128(std::uint64_t low) noexcept : v_(low) {}  // widening, as the built-in types
  static constexpr NativeU128 from_halves(std::uint64_t high, std::uint64_t low) noexcept {
    return from_held(Held{high} << 64 | low);
  }
  constexpr std::uint64_t high() const noexcept { return std::uint64_t(v_ >> 64); }
  constexpr std::uint64_t low() const noexcept { return std::uint64_t(v_); }

  static constexpr NativeU128 product(std::uint64_t a, std::uint64_t b) noexcept {
    return from_held(Held{a} * b);
  }

  friend constexpr NativeU128 operator+(NativeU128 a, NativeU128 b) noexcept {
    return from_held(a.v_ + b.v_);
  }
  friend constexpr NativeU128 operator-(NativeU128 a, NativeU128 b) noexcept {
    return from_held(a.v_ - b.v_);
  }
  friend constexpr NativeU128 operator*(NativeU128 a, NativeU128 b) noexcept {
    return from_held(a.v_ * b.v_);
  }
  friend constexpr NativeU128 operator<<(NativeU128 a, int n) noexcept {
    return from_held(a.v_ << n);
  }
  friend constexpr NativeU128 operator>>(NativeU128 a, int n) noexcept {
    return from_held(a.v_ >> n);
  }
  friend constexpr NativeU128 operator&(NativeU128 a, NativeU128 b) noexcept {
    return from_held(a.v_ & b.v_);
  }
  friend constexpr NativeU128 operator|(NativeU128 a, NativeU128 b) noexcept {
    return from_held(a.v_ | b.v_);
  }
  friend constexpr bool operator==(NativeU128 a, NativeU128 b) noexcept = default;
  friend constexpr bool operator<(NativeU128 a, NativeU128 b) noexcept { return a.v_ < b.v_; }
  friend constexpr bool operator>(NativeU128 a, NativeU128 b) noexcept { return a.v_ > b.v_; }
  friend constexpr bool operator<=(NativeU128 a, NativeU128 b) noexcept { return a.v_ <= b.v_; }
  friend constexpr bool operator>=(NativeU128 a, NativeU128 b) noexcept { return a.v_ >= b.v_; }

  static constexpr NativeU128 from_held(Held v) noexcept {
    NativeU128 r;
    r.v_ = v;
    return r;
  }
  constexpr Held held() const noexcept { return v_; }

 private:
  Held v_ = 0;
};
#endif

// The number of significant bits: 0 for zero.
template <class U>
constexpr int bit_width(U v) noexcept {
  return v.high() != 0 ? 64 + int(std::bit_width(v.high())) : int(std::bit_width(v.low()));
}

// The quotient and remainder of n by a nonzero d.
template <class U>
struct Division {
  U quotient;
  std::uint64_t remainder;
};

// Long division one bit at a time, from the divisor shifted up under the top bit of n: as many
// steps as the quotient has bits (60 or so for number text).
template <class U>
constexpr Division<U> divide(U n, std::uint64_t d) noexcept {
  if (n < U(d)) return {U(), n.low()};
  const int steps = bit_width(n) - int(std::bit_width(d));
  U divisor = U(d) << steps, quotient;
  for (int i = 0; i <= steps; ++i) {
    quotient = quotient << 1;
    if (n >= divisor) {
      n = n - divisor;
      quotient = quotient | U(1);
    }
    divisor = divisor >> 1;
  }
  return {quotient, n.low()};
}

#if defined(__SIZEOF_INT128__)
// The compiler's own division.
constexpr Division<NativeU128> divide(NativeU128 n, std::uint64_t d) noexcept {
  return {NativeU128::from_held(n.held() / d), std::uint64_t(n.held() % d)};
}
#endif

// The type the library computes with: the compiler's where it has one, unless the portable one
// is asked for (WF_PORTABLE_NUMBERS, so that a 64-bit build runs what a 32-bit CPU runs).
#if defined(__SIZEOF_INT128__) && !defined(WF_PORTABLE_NUMBERS)
using U128 = NativeU128;
#else
using U128 = HalvesU128;
#endif

}  // namespace wf::wide
