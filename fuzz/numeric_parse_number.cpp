// SPDX-License-Identifier: MIT
// parse_number against a slow, separate conversion written straight from the rules of number
// text with exact big-number arithmetic. Any difference in value, position or error aborts; so
// does a position outside the text.
// Input: a first byte below 80h picks the start position (its value mod 8, possibly past the
// text) and the remaining bytes are the text. A first byte of 80h or more builds a decimal text
// instead, to reach the ends of the range often: a sign, up to 40 digits (one byte each, mod 10)
// with a point among them, and an exponent from -75 to 52 taken from the last byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "errors/run_time_error.hpp"
#include "numeric/number_text.hpp"
#include "numeric/single.hpp"

namespace {

// A whole number of any size, 32-bit limbs, least significant first, no leading zero limbs.
struct Nat {
  std::vector<std::uint32_t> limb;

  static Nat of(std::uint64_t v) {
    Nat n;
    while (v != 0) {
      n.limb.push_back(std::uint32_t(v));
      v >>= 32;
    }
    return n;
  }
  bool is_zero() const { return limb.empty(); }
  void trim() {
    while (!limb.empty() && limb.back() == 0) limb.pop_back();
  }
  long bits() const {
    if (limb.empty()) return 0;
    long b = long(limb.size() - 1) * 32;
    for (std::uint32_t top = limb.back(); top != 0; top >>= 1) ++b;
    return b;
  }
  bool bit(long i) const {
    std::size_t w = std::size_t(i / 32);
    return w < limb.size() && ((limb[w] >> (i % 32)) & 1) != 0;
  }
};

Nat mul_add(const Nat& a, std::uint32_t f, std::uint32_t add) {
  Nat r;
  std::uint64_t carry = add;
  for (std::uint32_t l : a.limb) {
    std::uint64_t v = std::uint64_t(l) * f + carry;
    r.limb.push_back(std::uint32_t(v));
    carry = v >> 32;
  }
  if (carry != 0) r.limb.push_back(std::uint32_t(carry));
  r.trim();
  return r;
}

Nat mul(const Nat& a, const Nat& b) {
  Nat r;
  r.limb.assign(a.limb.size() + b.limb.size(), 0);
  for (std::size_t i = 0; i < a.limb.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limb.size(); ++j) {
      std::uint64_t v = std::uint64_t(a.limb[i]) * b.limb[j] + r.limb[i + j] + carry;
      r.limb[i + j] = std::uint32_t(v);
      carry = v >> 32;
    }
    r.limb[i + b.limb.size()] += std::uint32_t(carry);
  }
  r.trim();
  return r;
}

Nat shl(const Nat& a, long n) {
  if (a.is_zero()) return a;
  Nat r;
  r.limb.assign(std::size_t(n / 32), 0);
  int s = int(n % 32);
  std::uint32_t carry = 0;
  for (std::uint32_t l : a.limb) {
    r.limb.push_back(s == 0 ? l : (l << s | carry));
    carry = s == 0 ? 0 : l >> (32 - s);
  }
  if (carry != 0) r.limb.push_back(carry);
  r.trim();
  return r;
}

int cmp(const Nat& a, const Nat& b) {
  if (a.limb.size() != b.limb.size()) return a.limb.size() < b.limb.size() ? -1 : 1;
  for (std::size_t i = a.limb.size(); i-- > 0;)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

Nat sub(const Nat& a, const Nat& b) {  // a >= b
  Nat r = a;
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < r.limb.size(); ++i) {
    std::int64_t v = std::int64_t(r.limb[i]) - borrow - (i < b.limb.size() ? b.limb[i] : 0);
    borrow = v < 0;
    r.limb[i] = std::uint32_t(v + (borrow << 32));
  }
  r.trim();
  return r;
}

Nat power_of_ten(long j) {
  Nat r = Nat::of(1);
  for (long i = 0; i < j; ++i) r = mul_add(r, 10, 0);
  return r;
}

// An exact positive value num / den × 2^e2.
struct Ratio {
  Nat num, den;
  long e2 = 0;
};

// The t with 2^t <= value < 2^(t + 1).
long top_exponent(const Ratio& r) {
  long t = r.num.bits() - r.den.bits();
  bool below = t >= 0 ? cmp(r.num, shl(r.den, t)) < 0 : cmp(shl(r.num, -t), r.den) < 0;
  return (below ? t - 1 : t) + r.e2;
}

// The value rounded to `bits` significant bits, to nearest, ties to even: m × 2^x.
struct Rounded {
  std::uint64_t m;
  long x;
};

Rounded round_ratio(const Ratio& r, int bits) {
  long t = top_exponent(r);
  long x = t - (bits - 1);
  // q = floor(value / 2^x) has exactly `bits` bits.
  long s = r.e2 - x;  // value / 2^x = num × 2^s / den
  Nat a = s >= 0 ? shl(r.num, s) : r.num;
  Nat b = s >= 0 ? r.den : shl(r.den, -s);
  std::uint64_t q = 0;
  for (int i = bits; i >= 0; --i) {
    Nat bi = shl(b, i);
    if (cmp(a, bi) >= 0) {
      a = sub(a, bi);
      q |= std::uint64_t{1} << i;
    }
  }
  int half = cmp(shl(a, 1), b);
  if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;
  if (q == std::uint64_t{1} << bits) q >>= 1, ++x;
  return {q, x};
}

Ratio ratio_of(const Rounded& v) { return {Nat::of(v.m), Nat::of(1), v.x}; }

struct Overflow {};

// Rule 1: zero below 2^-128 (judged before rounding), 24 bits to nearest, overflow from 2^127.
wf::Single to_single(const Ratio& r, bool negative) {
  if (r.num.is_zero()) return wf::Single{};
  long e = top_exponent(r) + 129;
  if (e < 1) return wf::Single{};
  if (e > 255) throw Overflow{};
  Rounded q = round_ratio(r, 24);
  e = q.x + 23 + 129;
  if (e > 255) throw Overflow{};
  return wf::Single::from_parts(negative, std::uint32_t(q.m), int(e));
}

// The characters of the text from the start as the number text sees them: no blanks, capitals,
// each with its place in the text; `end` is the place of the terminating zero or the text's end.
struct Seen {
  std::vector<std::uint8_t> ch;
  std::vector<std::size_t> at;
  std::size_t end;
};

Seen see(std::span<const std::uint8_t> text, std::size_t start) {
  Seen s;
  std::size_t i = start;
  for (; i < text.size() && text[i] != 0; ++i) {
    std::uint8_t c = text[i];
    if (c == 0x20 || c == 0x09 || c == 0x0A) continue;
    s.ch.push_back(c >= 0x61 && c <= 0x7A ? std::uint8_t(c - 0x20) : c);
    s.at.push_back(i);
  }
  s.end = start > text.size() ? text.size() : (i < text.size() ? i : text.size());
  return s;
}

struct Result {
  bool overflow = false;
  wf::Single value;
  std::size_t end = 0;
};

Result reference(std::span<const std::uint8_t> text, std::size_t start) {
  Seen s = see(text, start);
  std::size_t i = 0;
  auto at = [&](std::size_t j) -> int { return j < s.ch.size() ? s.ch[j] : -1; };
  auto is_digit = [](int c) { return c >= '0' && c <= '9'; };

  bool negative = false;
  bool radix = false;
  Nat n;
  long long k = 0;
  bool wide = false;
  const Nat narrow_bound = Nat::of(16777216);
  const Nat keep_bound = mul(Nat::of(6553), shl(Nat::of(1), 48));

  if (at(i) == '&') {
    radix = true;
    ++i;
    int base = 8;
    if (at(i) == 'H')
      base = 16, ++i;
    else if (at(i) == 'O')
      ++i;
    long pattern = 0;
    for (;; ++i) {
      int c = at(i);
      int d = is_digit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
      if (d >= base) break;
      pattern = pattern * base + d;
      if (pattern >= 65536) return {true, {}, 0};
    }
    if (pattern >= 32768) negative = true, pattern = 65536 - pattern;
    n = Nat::of(std::uint64_t(pattern));
  } else {
    if (at(i) == '-')
      negative = true, ++i;
    else if (at(i) == '+')
      ++i;
    bool after_point = false;
    for (;; ++i) {
      int c = at(i);
      if (c == '.' && !after_point) {
        after_point = true;
        continue;
      }
      if (!is_digit(c)) break;
      if (cmp(n, keep_bound) < 0) {
        n = mul_add(n, 10, std::uint32_t(c - '0'));
        if (after_point) --k;
        if (cmp(n, narrow_bound) >= 0) wide = true;
      } else {
        if (!after_point) ++k;
        if (c != '0' && !n.bit(0)) n = mul_add(n, 1, 1);
      }
    }
  }
  int c = at(i);
  if (c == '%' || c == '#' || c == '!') {
    ++i;
  } else if (c == 'E' || c == 'D') {
    ++i;
    bool minus = false;
    if (at(i) == '-')
      minus = true, ++i;
    else if (at(i) == '+')
      ++i;
    long long x = 0;
    for (; is_digit(at(i)); ++i) x = x > 1'000'000'000'000'000 ? x : x * 10 + (at(i) - '0');
    k += minus ? -x : x;
  }
  std::size_t end = i < s.ch.size() ? s.at[i] : s.end;

  if (k > 38) return {true, {}, 0};
  if (k < -55 || n.is_zero()) return {false, wf::Single{}, end};
  try {
    Ratio v{n, Nat::of(1), 0};
    if (!wide || radix) {
      if (k != 0) {
        Rounded p = round_ratio({power_of_ten(k < 0 ? -k : k), Nat::of(1), 0}, 24);
        if (k > 0)
          v = {mul(n, Nat::of(p.m)), Nat::of(1), p.x};
        else
          v = {n, Nat::of(p.m), -p.x};
      }
      return {false, to_single(v, negative), end};
    }
    Rounded w = round_ratio(v, 56);
    if (k != 0) {
      Rounded q = round_ratio({power_of_ten(k < 0 ? -k : k), Nat::of(1), 0}, 56);
      Ratio exact = k > 0 ? Ratio{mul(Nat::of(w.m), Nat::of(q.m)), Nat::of(1), w.x + q.x}
                          : Ratio{Nat::of(w.m), Nat::of(q.m), w.x - q.x};
      long t = top_exponent(exact);
      if (t >= 127) throw Overflow{};
      if (t < -128) return {false, wf::Single{}, end};
      w = round_ratio(exact, 56);
      if (w.x + 55 >= 127) throw Overflow{};
    }
    return {false, to_single(ratio_of(w), negative), end};
  } catch (const Overflow&) {
    return {true, {}, 0};
  }
}

std::vector<std::uint8_t> build_decimal(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> t;
  if (size < 3) return t;
  std::uint8_t flags = data[0];
  if ((flags & 1) != 0) t.push_back('-');
  std::size_t digits = std::min<std::size_t>(size - 2, 40);
  std::size_t point = data[1] % (digits + 2);  // digits + 1: no point
  for (std::size_t i = 0; i < digits; ++i) {
    if (i == point) t.push_back('.');
    t.push_back(std::uint8_t('0' + data[2 + i] % 10));
  }
  int exponent = int(data[size - 1] % 128) - 75;
  t.push_back((flags & 2) != 0 ? 'D' : 'E');
  if (exponent < 0) t.push_back('-');
  for (char ch : std::to_string(exponent < 0 ? -exponent : exponent)) t.push_back(std::uint8_t(ch));
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t start = 0;
  std::vector<std::uint8_t> built;
  std::span<const std::uint8_t> text;
  if (data[0] >= 0x80) {
    built = build_decimal(data, size);
    text = built;
  } else {
    start = data[0] % 8;
    text = std::span<const std::uint8_t>(data + 1, size - 1);
  }
  if (text.size() > 4096) return 0;

  Result got;
  try {
    wf::ParsedNumber r = wf::parse_number(text, start);
    got = {false, r.value, r.end};
    if (r.end > text.size()) {
      std::fprintf(stderr, "position %zu past the text (%zu)\n", r.end, text.size());
      std::abort();
    }
  } catch (const wf::RunTimeError& e) {
    if (e.code() != wf::error_code::overflow) {
      std::fprintf(stderr, "unexpected run-time error %d\n", e.code());
      std::abort();
    }
    got.overflow = true;
  }
  Result want = reference(text, start);
  bool same = got.overflow == want.overflow &&
              (got.overflow || (got.value == want.value && got.end == want.end));
  if (!same) {
    auto a = got.value.storage();
    auto b = want.value.storage();
    std::fprintf(stderr,
                 "mismatch at start %zu: got %s %02X %02X %02X %02X at %zu, want %s %02X %02X "
                 "%02X %02X at %zu\n",
                 start, got.overflow ? "overflow" : "value", a[0], a[1], a[2], a[3], got.end,
                 want.overflow ? "overflow" : "value", b[0], b[1], b[2], b[3], want.end);
    std::abort();
  }
  return 0;
}
