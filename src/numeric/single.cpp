// SPDX-License-Identifier: MIT
#include "numeric/single.hpp"

#include "errors/run_time_error.hpp"
#include "numeric/rounding.hpp"

namespace wf {

namespace single_detail {

void raise_overflow() { raise_error(error_code::overflow); }
void raise_division_by_zero() { raise_error(error_code::division_by_zero); }

namespace {

// Rounds the exact nonzero value u x 2^k: its top bit becomes the top bit of the 64-bit
// significand that the rounding rule takes.
Single round_whole(bool negative, std::uint64_t u, int k) {
  int shift = std::countl_zero(u);
  // u x 2^k = ((u << shift) / 2^64) x 2^(k + 64 - shift), and 2^(k + 64 - shift) = 2^(big_e - 128).
  return round_and_pack(negative, k + 192 - shift, u << shift);
}

}  // namespace

// Operands at most 24 exponents apart, aligned to the lower one, have at most 48 bits each.
Single add_rare(Single a, Single b) {
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  int d = a.exponent() - b.exponent();
  if (d > 24) return a;
  if (d < -24) return b;
  int low = d < 0 ? a.exponent() : b.exponent();
  auto aligned = [low](Single s) {
    std::int64_t m = std::int64_t(s.significand()) << (s.exponent() - low);
    return s.is_negative() ? -m : m;
  };
  std::int64_t sum = aligned(a) + aligned(b);
  if (sum == 0) return Single{};  // exact cancellation
  return round_whole(sum < 0, std::uint64_t(sum < 0 ? -sum : sum), low - 152);
}

// The product of two 24-bit significands has 47 or 48 bits.
Single multiply_rare(Single a, Single b) {
  if (a.is_zero() || b.is_zero()) return Single{};
  return round_whole(a.is_negative() != b.is_negative(),
                     std::uint64_t(a.significand()) * b.significand(),
                     a.exponent() + b.exponent() - 304);
}

// The quotient in whole numbers, at least 40 bits of it; a nonzero remainder sets the sticky bit.
Single divide_rare(Single a, Single b) {
  if (b.is_zero()) raise_division_by_zero();
  if (a.is_zero()) return Single{};
  std::uint64_t ma = a.significand(), mb = b.significand();
  // ma / mb lies in (1/2, 2): develop (ma x 2^40) / mb, at least 2^39.
  std::uint64_t q = (ma << 40) / mb;
  bool sticky = q * mb != ma << 40;
  int shift = std::countl_zero(q);
  std::uint64_t sig = q << shift | (sticky ? 1u : 0u);
  // a / b = (q + d) x 2^(ea - eb - 40) = (sig / 2^64) x 2^(ea - eb - 40 + 64 - shift).
  return round_and_pack(a.is_negative() != b.is_negative(),
                        a.exponent() - b.exponent() + 152 - shift, sig);
}

}  // namespace single_detail

namespace {

constexpr Single quarter = Single::from_storage_word(0x7F000000u);
constexpr Single half = Single::from_storage_word(0x80000000u);
constexpr Single one = Single::from_storage_word(0x81000000u);
constexpr Single three_quarters = Single::from_storage_word(0x80400000u);

// The turn factor (nearest to 1/(2 pi)) and the odd polynomial in turns; the last constant is the
// Single nearest to 2 pi.
constexpr Single turn_factor = Single::from_storage({0x83, 0xF9, 0x22, 0x7E});
constexpr Single c0 = Single::from_storage({0xFB, 0xD7, 0x1E, 0x86});
constexpr Single c1 = Single::from_storage({0x65, 0x26, 0x99, 0x87});
constexpr Single c2 = Single::from_storage({0x58, 0x34, 0x23, 0x87});
constexpr Single c3 = Single::from_storage({0xE1, 0x5D, 0xA5, 0x86});
constexpr Single c4 = Single::from_storage({0xDB, 0x0F, 0x49, 0x83});

// The polynomial at y (|y| at most 1/4), each step a rounded operation in this order.
Single odd_polynomial(Single y) noexcept {
  const Single z = multiply(y, y);
  Single p = c0;
  p = add(c1, multiply(p, z));
  p = add(c2, multiply(p, z));
  p = add(c3, multiply(p, z));
  p = add(c4, multiply(p, z));
  return multiply(y, p);
}

// From u in turns, for |u| below 2^-60, the values sine_of_turns leaves to it (held low, or
// too small for its binary32 steps): the fold of the fraction of |u| into -1/4..1/4 leaves such
// a |u| as it is (its whole part is 0 and it is below 1/4), so the polynomial is evaluated at
// |u| itself.
// Out of line, so that the common path keeps its registers.
[[gnu::noinline, gnu::cold]] Single sine_of_turns_stepwise(Single u) noexcept {
  const Single r = odd_polynomial(absolute(u));
  return u.is_negative() ? negate(r) : r;
}

// Every step as a Single operation, for every u: where the host's float is not plain binary32.
// The fraction of |u| is folded into -1/4..1/4, then the polynomial is evaluated there.
[[maybe_unused]] Single sine_of_turns_folded(Single u) noexcept {
  const Single t = absolute(u);
  const Single f = subtract(t, integer_part(t));
  Single y = f;
  if (compare(f, quarter) >= 0) {
    y = compare(f, three_quarters) < 0 ? subtract(half, f) : subtract(f, one);
  }
  const Single r = odd_polynomial(y);
  return u.is_negative() ? negate(r) : r;
}

// The same steps in binary32 arithmetic, for |u| >= 2^-60. The fraction and the fold are exact.
// Then |y| is 0 or at least 2^-60 and at most 1/4, so z lies in 2^-120..1/16, the partial sums
// stay within 3.7..82 in magnitude and every product and sum is a normal binary32: each is
// rounded as the Single operation would be. Where a product is more than 24 exponents below its
// constant, binary32 addition gives the constant, as the Single one does (no constant is a power
// of two).
Single sine_of_turns(Single u) noexcept {
  using namespace single_detail;
  if constexpr (!host_binary32) return sine_of_turns_folded(u);
  // Exponent 69 and up is 2^-60 and up.
  if (!is_normal_binary32(u) || __builtin_fabsf(value(u)) < 0x1p-60f)
    return sine_of_turns_stepwise(u);
  Single t = absolute(u);
  float f;
  if (value(t) < 1.0f) {
    f = value(t);
  } else if (value(t) >= 0x1p23f) {
    return Single{};
  } else {
    f = value(t) - value(integer_part(t));
  }
  float y = f < 0.25f ? f : f < 0.75f ? 0.5f - f : f - 1.0f;
  float z = y * y;
  float p = value(c0);
  p = p * z;
  p = value(c1) + p;
  p = p * z;
  p = value(c2) + p;
  p = p * z;
  p = value(c3) + p;
  p = p * z;
  p = value(c4) + p;
  float r = y * p;
  if (r == 0) return Single{};
  return u.is_negative() ? negate(from_value(r)) : from_value(r);
}

}  // namespace

Single sine(Single x) noexcept { return sine_of_turns(multiply(x, turn_factor)); }

Single cosine(Single x) noexcept {
  return sine_of_turns(subtract(quarter, absolute(multiply(x, turn_factor))));
}

}  // namespace wf
