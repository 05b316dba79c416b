// SPDX-License-Identifier: MIT
// Cross-check of add, subtract, multiply and divide against the plain exact computation. Operands
// lean to the hard places: the ends of the exponent range, alignments of 23 to 26 places, halfway
// cases, powers of two and results at the range ends.
#include "numeric_single_reference.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "errors/run_time_error.hpp"
#include "numeric/single.hpp"
#include "numeric_test_scale.hpp"

namespace wf {
namespace {

constexpr int slow_down = sanitizer_slow_down;

using namespace single_reference;

// The operations as the program calls them, or their exact paths in whole numbers alone (what
// a CPU without binary32 arithmetic runs for every operation).
enum class Path { as_called, exact };

Single operate(Path path, Op op, Single a, Single b) {
  using namespace single_detail;
  const bool exact = path == Path::exact;
  switch (op) {
    case Op::add:
      return exact ? add_rare(a, b) : add(a, b);
    case Op::subtract:
      return exact ? add_rare(a, negate(b)) : subtract(a, b);
    case Op::multiply:
      return exact ? multiply_rare(a, b) : multiply(a, b);
    case Op::divide:
      return exact ? divide_rare(a, b) : divide(a, b);
  }
  return {};
}

Expected actual(Path path, Op op, std::uint32_t a_word, std::uint32_t b_word) {
  Single a = Single::from_storage_word(a_word), b = Single::from_storage_word(b_word);
  try {
    Single r = operate(path, op, a, b);
    return {r.is_zero() ? 0u : r.storage_word(), 0};
  } catch (const RunTimeError& error) {
    return {0, error.code()};
  }
}

// Compares one case and describes the first few disagreements.
class Checker {
 public:
  explicit Checker(Path path = Path::as_called) : path_(path) {}
  void check(Op op, std::uint32_t a, std::uint32_t b) {
    Expected want = reference(op, a, b), got = actual(path_, op, a, b);
    if (want.word == got.word && want.error == got.error) return;
    if (++failures_ <= 10) {
      char text[160];
      std::snprintf(text, sizeof text, "%s %08X %08X: got %08X/E%02d, expected %08X/E%02d",
                    op_names[int(op)], unsigned(a), unsigned(b), unsigned(got.word), got.error,
                    unsigned(want.word), want.error);
      ADD_FAILURE() << text;
    }
  }
  ~Checker() { EXPECT_EQ(failures_, 0) << "disagreements with the exact computation"; }

 private:
  Path path_;
  long failures_ = 0;
};

class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint32_t word(bool negative, std::uint64_t m, int e) {
    if (e < 1 || e > 255) return 0;
    return std::uint32_t(e) << 24 | (negative ? 0x800000u : 0u) | std::uint32_t(m & 0x7FFFFF);
  }

  std::uint64_t significand() {
    switch (below(10)) {
      case 0:
        return 0x800000;  // a power of two
      case 1: {
        static constexpr std::uint64_t edges[] = {0x800001, 0xFFFFFF, 0xFFFFFE,
                                                  0xC00000, 0xAAAAAB, 0x800003};
        return edges[below(6)];
      }
      case 2:
      case 3:
      case 4: {  // few significant bits: exact results and halfway cases
        int bits = 1 + below(24);
        std::uint64_t odd = (random_() & ((1ull << bits) - 1)) | 1 | (1ull << (bits - 1));
        return odd << (24 - bits);
      }
      default:
        return 0x800000 | (random_() & 0x7FFFFF);
    }
  }

  int exponent() {
    static constexpr int hard[] = {1, 2, 3, 4, 126, 127, 128, 129, 130, 252, 253, 254, 255};
    return below(2) == 0 ? 1 + below(255) : hard[below(13)];
  }

  // A second exponent that puts the pair at a hard place for the operation.
  int partner_exponent(Op op, int e) {
    if (below(4) == 0) return exponent();
    if (op == Op::add || op == Op::subtract) {
      static constexpr int near[] = {0, 1, 2, 22, 23, 24, 25, 26, 27};
      int d = near[below(9)];
      return below(2) == 0 ? e + d : e - d;
    }
    // Result exponent about e + f - 128 for a product and e - f + 128 for a quotient.
    static constexpr int ends[] = {-1, 0, 1, 2, 3, 253, 254, 255, 256, 257};
    int target = ends[below(10)];
    return op == Op::multiply ? target - e + 128 : e - target + 128;
  }

  std::uint32_t any() {
    if (below(64) == 0) return below(2) == 0 ? 0 : std::uint32_t(random_()) & 0x00FFFFFF;
    return word(below(2) == 0, significand(), exponent());
  }

  std::pair<std::uint32_t, std::uint32_t> pair(Op op) {
    std::uint32_t a = any();
    if (a == 0 || below(8) == 0) return {a, any()};
    int e = partner_exponent(op, int(a >> 24));
    std::uint32_t b = word(below(2) == 0, significand(), e);
    if (b == 0) b = any();
    return below(2) == 0 ? std::pair{a, b} : std::pair{b, a};
  }

  int below(int n) { return int(random_() % std::uint64_t(n)); }

 private:
  std::mt19937_64 random_;
};

void run_random(long pairs_per_op, std::uint64_t seed, Path path = Path::as_called) {
  for (Op op : {Op::add, Op::subtract, Op::multiply, Op::divide}) {
    Operands operands(seed + std::uint64_t(op));
    Checker checker(path);
    for (long i = 0; i < pairs_per_op; ++i) {
      auto [a, b] = operands.pair(op);
      checker.check(op, a, b);
    }
  }
}

TEST(SingleReference, RandomPairsAtTheHardPlaces) { run_random(1'500'000 / slow_down, 1); }

TEST(SingleReference, LongRandomPairsAtTheHardPlaces) { run_random(60'000'000, 2); }

// The exact paths serve every operation where the host's float is not plain binary32; here they
// are checked on their own, also where the fast path would have stood.
TEST(SingleReference, ExactPathsAtTheHardPlaces) {
  run_random(500'000 / slow_down, 3, Path::exact);
}

// Every pair of exponents, with significands chosen so that sums, products and quotients land on
// and beside halfway points and powers of two.
TEST(SingleReference, EveryExponentPair) {
  static constexpr std::uint32_t significands[][2] = {
      {0x800000, 0x800000}, {0xFFFFFF, 0xFFFFFF}, {0x800001, 0xFFFFFF},
      {0x800000, 0xC00000}, {0xFFFFFF, 0x800001}, {0x801000, 0x801000},
  };
  const int count = int(std::size(significands)), step = slow_down > 1 ? 3 : 1;
  for (Path path : {Path::as_called, Path::exact}) {
    Checker checker(path);
    for (int i = 0; i < count; i += step)
      for (int ea = 0; ea <= 255; ++ea)
        for (int eb = 0; eb <= 255; ++eb)
          for (int signs = 0; signs < 2; ++signs) {
            std::uint32_t a = std::uint32_t(ea) << 24 | (significands[i][0] & 0x7FFFFF);
            std::uint32_t b = std::uint32_t(eb) << 24 | (signs != 0 ? 0x800000u : 0u) |
                              (significands[i][1] & 0x7FFFFF);
            for (Op op : {Op::add, Op::subtract, Op::multiply, Op::divide}) checker.check(op, a, b);
          }
  }
}

}  // namespace
}  // namespace wf
