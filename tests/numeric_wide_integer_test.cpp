// SPDX-License-Identifier: MIT
// The portable 128-bit integer: against the compiler's own type where there is one, and by
// identities that hold on any CPU (a quotient times the divisor plus the remainder is the
// dividend, a product is the sum of its shifted partial products).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "numeric/wide_integer.hpp"

namespace wf {
namespace {

using wide::HalvesU128;

// Operands biased to the carries and borrows between the halves: all ones, single bits, words
// near 2^32 and 2^64, and plain random words.
class Words {
 public:
  explicit Words(std::uint64_t seed) : random_(seed) {}
  std::uint64_t next() {
    switch (random_() % 8) {
      case 0:
        return ~std::uint64_t{0} - random_() % 3;
      case 1:
        return std::uint64_t{1} << (random_() % 64);
      case 2:
        return (std::uint64_t{1} << 32) + random_() % 5 - 2;
      case 3:
        return random_() % 4;
      case 4:
        return random_() >> (random_() % 64);
      default:
        return random_();
    }
  }
  int shift() { return int(random_() % 128); }

 private:
  std::mt19937_64 random_;
};

#if defined(__SIZEOF_INT128__)
using wide::NativeU128;

void expect_same(HalvesU128 h, NativeU128 n, const char* what) {
  ASSERT_EQ(h.high(), n.high()) << what;
  ASSERT_EQ(h.low(), n.low()) << what;
}
#endif

TEST(WideInteger, HalvesAgreeWithTheCompilersType) {
#if defined(__SIZEOF_INT128__)
  Words words(1);
  for (int i = 0; i < 200'000; ++i) {
    const std::uint64_t ah = words.next(), al = words.next(), bh = words.next(), bl = words.next();
    const HalvesU128 a = HalvesU128::from_halves(ah, al), b = HalvesU128::from_halves(bh, bl);
    const NativeU128 na = NativeU128::from_halves(ah, al), nb = NativeU128::from_halves(bh, bl);
    const int n = words.shift();
    expect_same(HalvesU128::product(al, bl), NativeU128::product(al, bl), "product");
    expect_same(a + b, na + nb, "sum");
    expect_same(a - b, na - nb, "difference");
    expect_same(a * b, na * nb, "wrapped product");
    expect_same(a << n, na << n, "left shift");
    expect_same(a >> n, na >> n, "right shift");
    expect_same(a & b, na & nb, "and");
    expect_same(a | b, na | nb, "or");
    ASSERT_EQ(a < b, na < nb);
    ASSERT_EQ(a <= b, na <= nb);
    ASSERT_EQ(a > b, na > nb);
    ASSERT_EQ(a >= b, na >= nb);
    ASSERT_EQ(a == b, na == nb);
    ASSERT_EQ(a == a, true);
    ASSERT_EQ(wide::bit_width(a), wide::bit_width(na));
    if (bl != 0) {
      const auto h = wide::divide(a, bl);
      const auto native = wide::divide(na, bl);
      expect_same(h.quotient, native.quotient, "quotient");
      ASSERT_EQ(h.remainder, native.remainder);
    }
  }
#else
  GTEST_SKIP() << "this compiler has no 128-bit integer type";
#endif
}

// On every CPU, whatever U128 is.
TEST(WideInteger, DivisionUndoesMultiplication) {
  Words words(2);
  for (int i = 0; i < 100'000; ++i) {
    const std::uint64_t q = words.next(), d = words.next() | 1;
    const std::uint64_t r = words.next() % d;
    const wide::U128 n = wide::U128::product(q, d) + wide::U128(r);
    const auto division = wide::divide(n, d);
    ASSERT_EQ(division.quotient.high(), 0u);
    ASSERT_EQ(division.quotient.low(), q);
    ASSERT_EQ(division.remainder, r);
  }
}

TEST(WideInteger, ProductIsTheSumOfItsShiftedBits) {
  Words words(3);
  for (int i = 0; i < 2'000; ++i) {
    const std::uint64_t a = words.next(), b = words.next();
    HalvesU128 sum;
    for (int bit = 0; bit < 64; ++bit)
      if ((b >> bit & 1) != 0) sum = sum + (HalvesU128(a) << bit);
    const HalvesU128 product = HalvesU128::product(a, b);
    ASSERT_EQ(product.high(), sum.high());
    ASSERT_EQ(product.low(), sum.low());
  }
}

// The edges, as a table: each line a dividend's halves, a divisor, and the quotient's halves and
// remainder worked by hand.
TEST(WideInteger, DivisionAtTheEdges) {
  struct Case {
    std::uint64_t high, low, divisor, quotient_high, quotient_low, remainder;
  };
  constexpr std::uint64_t ones = ~std::uint64_t{0};
  static constexpr Case cases[] = {
      {0, 0, 7, 0, 0, 0},
      {0, 6, 7, 0, 0, 6},
      {0, ones, ones, 0, 1, 0},
      {1, 0, 2, 0, std::uint64_t{1} << 63, 0},
      {ones, ones, 1, ones, ones, 0},
      {ones, ones, ones, 1, 1, 0},
      {ones, ones, 2, ones >> 1, ones, 1},
      {std::uint64_t{1} << 63, 0, std::uint64_t{1} << 63, 1, 0, 0},
      {0, std::uint64_t{1} << 58, 3, 0, (std::uint64_t{1} << 58) / 3, 1},
  };
  for (const Case& c : cases) {
    const auto division = wide::divide(HalvesU128::from_halves(c.high, c.low), c.divisor);
    EXPECT_EQ(division.quotient.high(), c.quotient_high) << c.high << ":" << c.low;
    EXPECT_EQ(division.quotient.low(), c.quotient_low) << c.high << ":" << c.low;
    EXPECT_EQ(division.remainder, c.remainder) << c.high << ":" << c.low;
  }
}

}  // namespace
}  // namespace wf
