// SPDX-License-Identifier: MIT
#include "platform/files/run_deflate.hpp"

#include <array>
#include <cstring>

namespace wf {
namespace {

// Bits go out least significant first; a Huffman code goes most significant bit first, so the
// codes below are kept reversed, ready to be put in as they are.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void put(std::uint32_t bits, int count) {
    held_ |= std::uint64_t(bits) << count_;
    count_ += count;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) out_.push_back(std::uint8_t(held_ >> (8 * i)));
      held_ >>= 32;
      count_ -= 32;
    }
  }
  // The last bits, the final byte filled with zero bits.
  void flush() {
    for (; count_ > 0; count_ -= 8) {
      out_.push_back(std::uint8_t(held_));
      held_ >>= 8;
    }
    count_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t held_ = 0;
  int count_ = 0;
};

constexpr std::uint32_t reversed(std::uint32_t code, int length) {
  std::uint32_t out = 0;
  for (int i = 0; i < length; ++i) out |= ((code >> i) & 1u) << (length - 1 - i);
  return out;
}

struct Code {
  std::uint32_t bits;  // the code reversed, then its extra bits above it
  int length;          // code and extra bits together
};

// The fixed literal/length code of symbol s (RFC 1951, 3.2.6).
constexpr Code fixed_code(int s) {
  if (s < 144) return {reversed(0x30u + unsigned(s), 8), 8};
  if (s < 256) return {reversed(0x190u + unsigned(s - 144), 9), 9};
  if (s < 280) return {reversed(unsigned(s - 256), 7), 7};
  return {reversed(0xC0u + unsigned(s - 280), 8), 8};
}

struct Tables {
  std::array<Code, 256> literal{};
  std::array<Code, 259> copy{};  // a copy of length 3 to 258 at distance 1: length code, extra
                                 // bits and the distance code 0 (five zero bits)
  constexpr Tables() {
    for (int s = 0; s < 256; ++s) literal[std::size_t(s)] = fixed_code(s);
    constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    for (int i = 0; i < 29; ++i) {
      const int last = i == 28 ? 258 : base[i + 1] - 1;
      for (int n = base[i]; n <= last; ++n) {
        const Code code = fixed_code(257 + i);
        copy[std::size_t(n)] = {code.bits | std::uint32_t(n - base[i]) << code.length,
                                code.length + extra[i] + 5};
      }
    }
  }
};
constexpr Tables tables;

constexpr std::uint32_t adler_base = 65521;

// The length of the run of data[at] from `at` (at least 1), a word at a time.
std::size_t run_length(std::span<const std::uint8_t> data, std::size_t at) {
  const std::uint8_t byte = data[at];
  const std::uint64_t same = byte * 0x0101010101010101u;
  std::size_t end = at + 1;
  while (end + 8 <= data.size()) {
    std::uint64_t word;
    std::memcpy(&word, &data[end], 8);
    if (word != same) break;
    end += 8;
  }
  while (end < data.size() && data[end] == byte) ++end;
  return end - at;
}

}  // namespace

void run_deflate(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
  out.push_back(0x78);  // deflate, a 32 KiB window
  out.push_back(0x01);  // the fastest compression; 0x7801 is a multiple of 31
  BitWriter bits(out);
  bits.put(0b011, 3);  // the last block, fixed codes
  std::uint64_t a = 1, b = 0;
  for (std::size_t at = 0; at < data.size();) {
    const std::uint8_t byte = data[at];
    const std::size_t n = run_length(data, at);
    // adler-32 over n bytes of one value: a grows by n * byte, b by n * a + byte * n(n+1)/2,
    // in 64 bits also where size_t has 32 (n(n+1) passes 2^32 from a run of 65536 on). Both
    // are reduced only when they grow large: a below 2^32 and b below 2^62 keep every step
    // within 64 bits for a run shorter than 2^24 (before a longer one they are reduced).
    const std::uint64_t wide_n = n;
    if (wide_n >= (std::uint64_t{1} << 24)) a %= adler_base, b %= adler_base;
    b += wide_n * a + byte * (wide_n * (wide_n + 1) / 2 % adler_base);
    a += wide_n * byte;
    if (a >= (std::uint64_t{1} << 32) || b >= (std::uint64_t{1} << 62))
      a %= adler_base, b %= adler_base;
    const Code& literal = tables.literal[byte];
    bits.put(literal.bits, literal.length);
    std::size_t left = n - 1;
    while (left >= 3) {
      // A copy of at most 258; one that would leave one or two bytes leaves three instead.
      std::size_t take = left > 258 ? (left - 258 < 3 ? left - 3 : 258) : left;
      const Code& copy = tables.copy[take];
      bits.put(copy.bits, copy.length);
      left -= take;
    }
    for (; left > 0; --left) bits.put(literal.bits, literal.length);
    at += n;
  }
  const Code end = fixed_code(256);
  bits.put(end.bits, end.length);
  bits.flush();
  const auto adler = std::uint32_t((b % adler_base) << 16 | (a % adler_base));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(adler >> shift));
}

}  // namespace wf
