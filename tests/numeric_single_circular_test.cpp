// SPDX-License-Identifier: MIT
// Sine and cosine against their steps carried out one by one with the type's own operations: the
// fraction of the turn, the fold into -1/4..1/4 and the polynomial, in the fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "numeric/single.hpp"
#include "numeric_test_scale.hpp"

namespace wf {
namespace {

const Single turn_factor = Single::from_storage({0x83, 0xF9, 0x22, 0x7E});
const Single constants[] = {
    Single::from_storage({0xFB, 0xD7, 0x1E, 0x86}), Single::from_storage({0x65, 0x26, 0x99, 0x87}),
    Single::from_storage({0x58, 0x34, 0x23, 0x87}), Single::from_storage({0xE1, 0x5D, 0xA5, 0x86}),
    Single::from_storage({0xDB, 0x0F, 0x49, 0x83})};

Single stepwise_of_turns(Single u) {
  Single t = absolute(u);
  Single f = subtract(t, integer_part(t));
  Single y = compare(f, Single::from_storage_word(0x7F000000)) < 0 ? f
             : compare(f, Single::from_storage_word(0x80400000)) < 0
                 ? subtract(Single::from_storage_word(0x80000000), f)
                 : subtract(f, Single::from_integer(1));
  Single z = multiply(y, y);
  Single p = constants[0];
  for (int i = 1; i < 5; ++i) p = add(constants[i], multiply(p, z));
  Single r = multiply(y, p);
  return u.is_negative() ? negate(r) : r;
}

Single stepwise_sine(Single x) { return stepwise_of_turns(multiply(x, turn_factor)); }
Single stepwise_cosine(Single x) {
  return stepwise_of_turns(
      subtract(Single::from_storage_word(0x7F000000), absolute(multiply(x, turn_factor))));
}

// The threads a check may use: the share of the parallel test run that CTest gives this test
// (WIREFRAME_TEST_THREADS), or every core when the test is run by hand.
unsigned worker_count() {
  if (const char* given = std::getenv("WIREFRAME_TEST_THREADS")) {
    const int n = std::atoi(given);
    if (n > 0) return unsigned(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Checks the storage words first, first + step, ... below last, on worker_count() threads; with
// positive_only, only those with the sign clear.
void check_range(std::uint64_t first, std::uint64_t last, std::uint64_t step,
                 bool positive_only = false) {
  std::atomic<long> failures{0};
  const unsigned threads = worker_count();
  auto check_share = [&](unsigned k) {
    for (std::uint64_t w = first + k * step; w < last; w += threads * step) {
      if (positive_only && (w & 0x800000) != 0) continue;
      Single x = Single::from_storage_word(std::uint32_t(w));
      bool sine_ok = sine(x) == stepwise_sine(x), cosine_ok = cosine(x) == stepwise_cosine(x);
      if ((!sine_ok || !cosine_ok) && failures.fetch_add(1) < 10) {
        std::printf("%s of %08X differs from its steps\n", sine_ok ? "cosine" : "sine",
                    unsigned(std::uint32_t(w)));
      }
    }
  };
  // One worker is the calling thread (a build without threads has no other).
  if (threads == 1) check_share(0);
  std::vector<std::thread> workers;
  for (unsigned k = 0; threads > 1 && k < threads; ++k) workers.emplace_back(check_share, k);
  for (auto& t : workers) t.join();
  EXPECT_EQ(failures.load(), 0);
}

// Every exponent, with a spread of significands and both signs.
TEST(SingleCircular, AgreesWithItsStepsAcrossTheRange) {
  check_range(0x01000000, 0x100000000, 997 * sanitizer_slow_down);
}

// Arguments the viewer meets: up to a few turns, densely.
TEST(SingleCircular, AgreesWithItsStepsForAnglesOfAFewTurns) {
  check_range(0x60000000, 0x86000000,
              13 * sanitizer_slow_down);  // 2^-33 up to 32, positive and negative
}

TEST(SingleCircular, LongAgreesWithItsStepsForEveryPositiveValue) {
  check_range(0, 0x100000000, 1, true);
}

}  // namespace
}  // namespace wf
