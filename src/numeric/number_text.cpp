// SPDX-License-Identifier: MIT
#include "numeric/number_text.hpp"

#include <cstdint>

#include "errors/run_time_error.hpp"
#include "numeric/powers_of_ten.hpp"
#include "numeric/rounding.hpp"

namespace wf {
namespace {

constexpr std::uint64_t narrow_limit = std::uint64_t{1} << 24;
// Digits are accumulated while N stays below this; later digits are dropped.
constexpr std::uint64_t accumulation_limit = std::uint64_t{6553} << 48;
// The exponent digits are held exactly up to here; beyond it no result can change.
constexpr std::int64_t exponent_cap = 100'000'000'000'000'000;

// Fetches characters by the one rule of number text: blanks (space, tab, line feed) are skipped
// wherever they stand and small letters are read as capitals. The text ends at a zero byte or at
// the end of the span; there `peek` gives 0 and the position stays on the end.
class CharReader {
 public:
  CharReader(std::span<const std::uint8_t> text, std::size_t start)
      : text_(text), pos_(start < text.size() ? start : text.size()) {}

  std::uint8_t peek() noexcept {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return 0;
    std::uint8_t c = text_[pos_];
    return (c >= 'a' && c <= 'z') ? std::uint8_t(c - ('a' - 'A')) : c;
  }
  // Takes the character that `peek` has just shown (never the end).
  void take() noexcept { ++pos_; }
  std::size_t position() const noexcept { return pos_; }

 private:
  std::span<const std::uint8_t> text_;
  std::size_t pos_;
};

constexpr bool is_decimal_digit(std::uint8_t c) noexcept { return c >= '0' && c <= '9'; }

// The value of c as a digit of the radix (8 or 16), or -1.
constexpr int radix_digit(std::uint8_t c, unsigned radix) noexcept {
  if (c >= '0' && c <= '7') return c - '0';
  if (radix == 16) {
    if (c == '8' || c == '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  }
  return -1;
}

// A "%", "#" or "!" suffix, or an exponent "E"/"D" with optional sign and digits; returns the
// exponent's contribution to k (0 for a suffix or for neither).
std::int64_t read_suffix_or_exponent(CharReader& in) {
  std::uint8_t c = in.peek();
  if (c == '%' || c == '#' || c == '!') {
    in.take();
    return 0;
  }
  if (c != 'E' && c != 'D') return 0;
  in.take();
  c = in.peek();
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    in.take();
  }
  std::int64_t x = 0;
  while (is_decimal_digit(c = in.peek())) {
    in.take();
    if (x < exponent_cap) x = x * 10 + (c - '0');
  }
  return negative ? -x : x;
}

using detail::Wide128;

WideValue round_to_56(Wide128 v, int x, bool sticky) {
  return detail::round_to_bits(v, x, sticky, 56);
}

// Wide mode: N rounded to 56 bits, scaled by Q(|k|) and rounded to 56 bits again, then rounded to
// a Single by the rule (every bit of w beyond the 24th taking part), which also makes the range
// tests: a w of 2^127 or more, as it stands or once rounded, is error 6. Only the quotient's test
// below 2^-128 must come before its rounding to 56 bits.
Single wide_value(std::uint64_t n, std::int64_t k, bool negative) {
  WideValue w = round_to_56(n, 0, false);
  if (k > 0) {
    const WideValue& q = powers_of_ten_wide[std::size_t(k)];
    w = round_to_56(Wide128::product(w.m, q.m), w.x + q.x, false);
  } else if (k < 0) {
    const WideValue& q = powers_of_ten_wide[std::size_t(-k)];
    // w.m / q.m lies between 1/2 and 2: the quotient has 58 or 59 bits, and a nonzero remainder
    // is the sticky bit below them.
    const auto [quotient, remainder] = wide::divide(Wide128{w.m} << 58, q.m);
    bool sticky = remainder != 0;
    int x = w.x - 58 - q.x;
    int top_bit = x + ((quotient >> 58) != Wide128{} ? 58 : 57);
    if (top_bit < -128) return Single{};  // below 2^-128 before rounding
    w = round_to_56(quotient, x, sticky);
  }
  // w = m x 2^x = ((m << 8) / 2^64) x 2^(x + 56), and 2^(x + 56) = 2^(big_e - 128).
  return single_detail::round_and_pack(negative, w.x + 184, w.m << 8);
}

}  // namespace

ParsedNumber parse_number(std::span<const std::uint8_t> text, std::size_t start) {
  CharReader in(text, start);
  std::uint64_t n = 0;
  std::int64_t k = 0;
  bool negative = false;

  std::uint8_t c = in.peek();
  if (c == '&') {
    in.take();
    unsigned radix = 8;
    c = in.peek();
    if (c == 'H' || c == 'O') {
      radix = c == 'H' ? 16 : 8;
      in.take();
    }
    std::uint32_t pattern = 0;
    for (int d; (d = radix_digit(in.peek(), radix)) >= 0;) {
      in.take();
      pattern = pattern * radix + unsigned(d);
      if (pattern > 0xFFFF) raise_error(error_code::overflow);
    }
    negative = pattern >= 0x8000;
    n = negative ? 0x10000 - pattern : pattern;
  } else {
    if (c == '-' || c == '+') {
      negative = c == '-';
      in.take();
    }
    bool point = false;
    for (;;) {
      c = in.peek();
      if (c == '.') {
        if (point) break;
        point = true;
        in.take();
        continue;
      }
      if (!is_decimal_digit(c)) break;
      in.take();
      unsigned d = c - '0';
      if (n < accumulation_limit) {
        n = n * 10 + d;
        if (point) --k;
      } else {
        // Dropped: a whole-number digit still counts in the exponent; any nonzero digit leaves a
        // sticky bit so that rounding knows the value lies above N.
        if (!point) ++k;
        if (d != 0) n |= 1;
      }
    }
  }
  k += read_suffix_or_exponent(in);
  in.peek();
  std::size_t end = in.position();

  if (k > 38) raise_error(error_code::overflow);
  if (k < -55 || n == 0) return {Single{}, end};
  Single value;
  if (n < narrow_limit) {
    value = Single::from_integer(std::int32_t(n));
    if (k > 0) {
      value = multiply(value, powers_of_ten_single[std::size_t(k)]);
    } else if (k < 0) {
      // P(j) beyond 10^38 is held 2^128 low; n is lowered alike, so the quotient is unchanged.
      if (-k >= std::int64_t{first_lowered_power})
        value = Single::from_parts(false, value.significand(), value.exponent() - 128);
      value = divide(value, powers_of_ten_single[std::size_t(-k)]);
    }
    return {negative ? negate(value) : value, end};
  }
  return {wide_value(n, k, negative), end};
}

}  // namespace wf
