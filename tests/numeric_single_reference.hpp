#pragma once
// A second, deliberately plain computation of add, subtract, multiply and divide on storage
// words: the exact result in 128-bit integers, rounded by comparing the dropped bits with half a
// unit. It shares nothing with the number type's own code.
#include <algorithm>
#include <cstdint>

namespace wf::single_reference {

using u128 = unsigned __int128;

enum class Op { add, subtract, multiply, divide };
const char* const op_names[] = {"add", "subtract", "multiply", "divide"};

// An expected outcome: the storage word of the result (0 for zero), or an error code.
struct Expected {
  std::uint32_t word = 0;
  int error = 0;
};

struct Parts {
  bool negative;
  std::uint64_t m;  // 2^23..2^24 - 1; 0 for zero
  int e;            // 0 for zero
};

inline Parts parts(std::uint32_t word) {
  int e = int(word >> 24);
  if (e == 0) return {false, 0, 0};
  return {((word >> 23) & 1) != 0, (word & 0x7FFFFF) | 0x800000, e};
}

inline int bit_length(u128 n) {
  int length = 0;
  while (n != 0) n >>= 1, ++length;
  return length;
}

// |r| = (n + d) x 2^k with 0 <= d < 1, and d > 0 exactly when sticky.
inline Expected round_exact(bool negative, u128 n, int k, bool sticky) {
  if (n == 0) return {};
  int length = bit_length(n);
  int big_e = length + k + 128;  // |r| = (n / 2^length) x 2^(big_e - 128)
  if (big_e < 1) return {};
  if (big_e > 255) return {0, 6};
  u128 m;
  if (length > 24) {
    int drop = length - 24;
    m = n >> drop;
    u128 rest = n & ((u128(1) << drop) - 1);
    u128 half = u128(1) << (drop - 1);
    bool up = rest > half || (rest == half && (sticky || (m & 1) != 0));
    if (up) ++m;
  } else {
    m = n << (24 - length);
  }
  if (m == (u128(1) << 24)) {
    m >>= 1;
    if (++big_e > 255) return {0, 6};
  }
  return {std::uint32_t(big_e) << 24 | (negative ? 0x800000u : 0u) | (std::uint32_t(m) & 0x7FFFFF),
          0};
}

inline Expected reference(Op op, std::uint32_t a_word, std::uint32_t b_word) {
  Parts a = parts(a_word), b = parts(b_word);
  if (op == Op::subtract && b.e != 0) b.negative = !b.negative;
  switch (op) {
    case Op::add:
    case Op::subtract: {
      auto word = [](Parts p) {
        return p.e == 0 ? 0u
                        : std::uint32_t(p.e) << 24 | (p.negative ? 0x800000u : 0u) |
                              std::uint32_t(p.m & 0x7FFFFF);
      };
      if (a.e == 0) return {word(b), 0};
      if (b.e == 0) return {word(a), 0};
      if (a.e - b.e > 24) return {word(a), 0};
      if (b.e - a.e > 24) return {word(b), 0};
      int low = std::min(a.e, b.e);
      __int128 sa = __int128(a.m) << (a.e - low), sb = __int128(b.m) << (b.e - low);
      __int128 sum = (a.negative ? -sa : sa) + (b.negative ? -sb : sb);
      return round_exact(sum < 0, u128(sum < 0 ? -sum : sum), low - 152, false);
    }
    case Op::multiply:
      if (a.e == 0 || b.e == 0) return {};
      return round_exact(a.negative != b.negative, u128(a.m) * b.m, a.e + b.e - 304, false);
    case Op::divide: {
      if (b.e == 0) return {0, 11};
      if (a.e == 0) return {};
      u128 n = u128(a.m) << 64;
      return round_exact(a.negative != b.negative, n / b.m, a.e - b.e - 64, n % b.m != 0);
    }
  }
  return {};
}

}  // namespace wf::single_reference
