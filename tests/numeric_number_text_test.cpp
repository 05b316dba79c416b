// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/run_time_error.hpp"
#include "numeric/number_text.hpp"
#include "numeric/powers_of_ten.hpp"
#include "numeric/single.hpp"

namespace wf {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The outcome of one conversion: the value and position, or the run-time error code.
struct Outcome {
  Single value;
  std::size_t end = 0;
  int error = 0;
};

Outcome convert(std::string_view text, std::size_t start = 0) {
  try {
    ParsedNumber r = parse_number(bytes_of(text), start);
    return {r.value, r.end, 0};
  } catch (const RunTimeError& e) {
    return {Single{}, 0, e.code()};
  }
}

Single bytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return Single::from_storage({b0, b1, b2, b3});
}

// A normal binary32 value as the Single of the same value (same significand, exponent + 2).
Single from_float(float f) {
  if (f == 0.0f) return Single{};
  std::uint32_t b = std::bit_cast<std::uint32_t>(f);
  return Single::from_parts((b >> 31) != 0, (b & 0x7FFFFFu) | 0x800000u, int((b >> 23) & 0xFF) + 2);
}

std::string show(Single s) {
  char buf[16];
  auto st = s.storage();
  std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X", st[0], st[1], st[2], st[3]);
  return buf;
}

constexpr std::size_t end_of_text = std::size_t(-1);
constexpr int overflow = error_code::overflow;

struct Case {
  std::string_view text;
  Single value;
  std::size_t end;  // end_of_text: the text's length
  int error;
};

Case ok(std::string_view text, Single value, std::size_t end = end_of_text) {
  return {text, value, end, 0};
}
Case fails(std::string_view text) { return {text, Single{}, 0, overflow}; }

void check(const Case& c) {
  Outcome got = convert(c.text);
  SCOPED_TRACE("text \"" + std::string(c.text) + "\"");
  EXPECT_EQ(got.error, c.error);
  if (c.error != 0 || got.error != 0) return;
  EXPECT_EQ(got.value, c.value) << "got " << show(got.value) << ", want " << show(c.value);
  EXPECT_EQ(got.end, c.end == end_of_text ? c.text.size() : c.end);
}

Single whole(std::int32_t n) { return Single::from_integer(n); }

TEST(NumberText, DecimalSyntaxBlanksAndPositions) {
  const Case cases[] = {
      ok("124", whole(124)),
      ok(" -2.2", bytes(0xCD, 0xCC, 0x8C, 0x82)),
      ok("-.8", bytes(0xCD, 0xCC, 0xCC, 0x80)),
      ok("1 0 0", whole(100)),
      ok("12 ,", whole(12), 3),
      ok("1e5", whole(100000)),
      ok("1D5", whole(100000)),
      ok("1E+5", whole(100000)),
      ok("1 E 5", whole(100000)),
      ok("1 e - 5", from_float(1e-5f)),
      ok("2.5D3", whole(2500)),
      ok("1.2.3", from_float(1.2f), 3),
      ok("1!E5", whole(1), 2),
      ok("1% ,", whole(1), 3),
      ok("-7#", whole(-7)),
      ok("  abc", whole(0), 2),
      ok("-", whole(0)),
      ok("+", whole(0)),
      ok(".", whole(0)),
      ok("", whole(0)),
      ok("   ", whole(0)),
      ok("E5", whole(0)),
      ok("-\t7\n8", whole(-78)),
      ok("1E5.5", whole(100000), 3),    // a point ends the exponent
      ok("1E+-5", whole(1), 3),         // no exponent digits: X is 0
      ok("1E5E5", whole(100000), 3),    // one exponent only
      ok("-&H1", whole(0), 1),          // no sign before a radix constant
      ok("0.000001E6", whole(1)),       // leading zeros after the point count in k
      ok("16777217", whole(16777216)),  // halfway, to even
      ok("3.14159265", bytes(0xDB, 0x0F, 0x49, 0x82)),
  };
  for (const Case& c : cases) check(c);
}

TEST(NumberText, RangeEnds) {
  const Case cases[] = {
      ok("1E38", bytes(0x99, 0x76, 0x16, 0xFF)),
      ok("1.70141E38", bytes(0xEE, 0xFF, 0x7F, 0xFF)),
      fails("1.70142E38"),
      fails("1E39"),
      fails("0E39"),
      fails("E50"),
      fails(".000001E45"),  // k > 38 is judged on k, whatever the digits
      ok("3E-39", bytes(0x1E, 0xAB, 0x02, 0x01)),
      // Either side of 2^-128, the smallest value: what lies below it is zero, even where it
      // would round up to it; what lies above it rounds to it.
      ok("2.9387358E-39", whole(0)),
      ok("2.9387359E-39", bytes(0x00, 0x00, 0x00, 0x01)),
      ok("1E-39", whole(0)),
      ok("0E-40", whole(0)),
      ok("1E-56", whole(0)),
      ok("100E-56", whole(0)),  // k < -55 gives zero before the value is looked at
      ok("1978348E25", bytes(0xDE, 0xB3, 0x79, 0xE8)),
      // Wide mode at the top: the largest Single exactly, a value above it that rounds down to
      // it, and values that reach 2^127.
      ok("170141173319264429905852091742258462720", bytes(0xFF, 0xFF, 0x7F, 0xFF)),
      ok("1.70141175E38", bytes(0xFF, 0xFF, 0x7F, 0xFF)),
      fails("1.7014118E38"),
      fails("170141183460469231731687303715884105727"),
      fails("170141183460469231731687303715884105728"),
      // Wide mode at the bottom: 2^-128 lies between these two.
      ok("29387358770557E-52", whole(0)),
      ok("29387358770558E-52", bytes(0x00, 0x00, 0x00, 0x01)),
      ok("-29387358770558E-52", bytes(0x00, 0x00, 0x80, 0x01)),
  };
  for (const Case& c : cases) check(c);
}

// Wide mode's own bits: where accumulation stops, the sticky bit of dropped digits, and the
// sticky bit of the power-of-ten quotient.
TEST(NumberText, WideModeKeepsEveryBitThatDecides) {
  const Case cases[] = {
      // The 19th digit brings N to the bound, so the 20th is dropped (k + 1): N never passes
      // 2^64, which would read this as 4.
      ok("18446744073709551620", bytes(0x00, 0x00, 0x00, 0xC1)),
      // A dropped digit other than 0 sets the lowest bit of N: N's five bits below the 56 kept
      // ones are then above half, not at it.
      ok("1844505591104405520.1", bytes(0x01, 0xC8, 0x4C, 0xBD)),
      ok("1844505591104405520.0", bytes(0x00, 0xC8, 0x4C, 0xBD)),
      // The quotient by 10^24 has 59 bits ending in 100 with a nonzero remainder: above half, so
      // it rounds up to 56 bits and lands above the 24-bit halfway point (ties to even would land
      // on it and give 02 00 00 69).
      ok("59604662538959020E-24", bytes(0x03, 0x00, 0x00, 0x69)),
  };
  for (const Case& c : cases) check(c);
}

TEST(NumberText, RadixConstants) {
  const Case cases[] = {
      ok("&HFFFF", whole(-1)),
      ok("&H8000", whole(-32768)),
      ok("&H7FFF", whole(32767)),
      ok("&h 7f f", whole(0x7FF)),
      ok("&H0000000001", whole(1)),
      fails("&H10000"),
      fails("&O200000"),
      ok("&O177777", whole(-1)),
      ok("&17", whole(15)),
      ok("&O17E2", whole(1500)),
      ok("&O177777E2", whole(-100)),
      ok("&HE2", whole(0xE2)),  // in hexadecimal E is a digit
      ok("&O8", whole(0), 2),
      ok("&8", whole(0), 1),
      ok("&", whole(0)),
      ok("&H", whole(0)),
      ok("&H1G", whole(1), 3),
      ok("&O7%,", whole(7), 4),
      fails("&O1E39"),
      ok("&H10E-1", whole(0x10E), 5),  // "-" is no hexadecimal digit
  };
  for (const Case& c : cases) check(c);
}

TEST(NumberText, TextEndsAtZeroByteOrSpanEnd) {
  using namespace std::string_view_literals;
  // A zero byte ends the text: nothing after it is read, and the position stays on it.
  Outcome a = convert(
      "12\0"
      "34"sv);
  EXPECT_EQ(a.value, whole(12));
  EXPECT_EQ(a.end, 2u);
  Outcome b = convert(
      "1 \0"
      "5"sv);
  EXPECT_EQ(b.value, whole(1));
  EXPECT_EQ(b.end, 2u);
  // A span that ends inside a number ends it there; nothing past the span is read.
  std::string_view full = "1234E5";
  for (std::size_t len : {0u, 1u, 2u, 4u, 5u}) {
    ParsedNumber r = parse_number(bytes_of(full.substr(0, len)), 0);
    EXPECT_EQ(r.end, len);
  }
  EXPECT_EQ(parse_number(bytes_of(full.substr(0, 2)), 0).value, whole(12));
  EXPECT_EQ(parse_number(bytes_of(full.substr(0, 5)), 0).value, whole(1234));
  // A start at or beyond the end converts nothing and stays inside the text.
  EXPECT_EQ(parse_number(bytes_of("12"), 2).end, 2u);
  EXPECT_EQ(parse_number(bytes_of("12"), 7).end, 2u);
  EXPECT_TRUE(parse_number(bytes_of("12"), 7).value.is_zero());
}

TEST(NumberText, StartsAtTheGivenPosition) {
  std::string_view line = "12, -3.5 ,&HFF";
  Outcome first = convert(line, 0);
  EXPECT_EQ(first.value, whole(12));
  EXPECT_EQ(first.end, 2u);
  Outcome second = convert(line, 3);
  EXPECT_EQ(second.value, from_float(-3.5f));
  EXPECT_EQ(second.end, 9u);
  Outcome third = convert(line, 10);
  EXPECT_EQ(third.value, whole(255));
  EXPECT_EQ(third.end, line.size());
}

// Many digits and a long exponent: k is kept exactly, so an exponent beyond 32767 balanced by
// digits still gives the right scale.
TEST(NumberText, ManyDigitsAndBigExponents) {
  std::string many(40000, '1');  // 1.11… × 10^39999
  Outcome big = convert(many + "E-39999");
  EXPECT_EQ(big.error, 0);
  EXPECT_EQ(big.value, from_float(1.11111111f));
  EXPECT_EQ(convert(many + "E-39941").error, overflow);            // k = 39 after the digits' 39980
  std::string small = "." + std::string(40000, '0') + "1E+40000";  // k = -40001 + 40000
  EXPECT_EQ(convert(small).value, bytes(0xCD, 0xCC, 0x4C, 0x7D));
  EXPECT_TRUE(convert("1E-99999999999999999999999").value.is_zero());
  EXPECT_EQ(convert("0E99999999999999999999999").error, overflow);
  // Zeros before the first significant digit are never dropped: each one after the point counts.
  std::string zeros = "0." + std::string(60, '0') + "1E60";  // k = -61 + 60
  EXPECT_EQ(convert(zeros).value, bytes(0xCD, 0xCC, 0x4C, 0x7D));
}

// The decimal value of 10^j in binary, worked out by halving a decimal digit string, rounded to
// `bits` bits (ties to even): returns (m, x) with 10^j ≈ m × 2^x.
std::pair<std::uint64_t, int> decimal_power_rounded(int j, int bits) {
  std::vector<int> digits(std::size_t(j) + 1, 0);  // most significant first
  digits[0] = 1;
  std::vector<int> binary;  // least significant first
  auto is_zero = [&] {
    for (int d : digits)
      if (d != 0) return false;
    return true;
  };
  while (!is_zero()) {
    binary.push_back(digits.back() % 2);
    int carry = 0;
    for (int& d : digits) {
      int v = carry * 10 + d;
      d = v / 2;
      carry = v % 2;
    }
  }
  int width = int(binary.size());
  int drop = width > bits ? width - bits : 0;
  std::uint64_t m = 0;
  for (int i = width - 1; i >= drop; --i) m = m * 2 + std::uint64_t(binary[std::size_t(i)]);
  bool round_bit = drop > 0 && binary[std::size_t(drop - 1)] != 0;
  bool sticky = false;
  for (int i = 0; i + 1 < drop; ++i) sticky = sticky || binary[std::size_t(i)] != 0;
  int x = drop;
  if (round_bit && (sticky || (m & 1) != 0)) {
    if (++m == std::uint64_t{1} << bits) m >>= 1, ++x;
  }
  while (m < std::uint64_t{1} << (bits - 1)) m <<= 1, --x;
  return {m, x};
}

TEST(NumberText, PowerTablesAreTheRoundedPowersOfTen) {
  for (int j = 0; j < int(power_table_size); ++j) {
    SCOPED_TRACE("10^" + std::to_string(j));
    auto [qm, qx] = decimal_power_rounded(j, 56);
    EXPECT_EQ(powers_of_ten_wide[std::size_t(j)].m, qm);
    EXPECT_EQ(powers_of_ten_wide[std::size_t(j)].x, qx);
    auto [pm, px] = decimal_power_rounded(j, 24);
    Single p = powers_of_ten_single[std::size_t(j)];
    EXPECT_EQ(p.significand(), pm);
    EXPECT_EQ(p.exponent(), px + 152 - (j >= int(first_lowered_power) ? 128 : 0));
    EXPECT_FALSE(p.is_negative());
  }
}

// One line of the vector file: "text" as a JSON string, then the storage form in hexadecimal
// (byte 0 first) and the position, or E and the error code.
struct VectorCase {
  std::string text;
  std::optional<Single> value;
  std::size_t end = 0;
  int error = 0;
};

std::optional<VectorCase> read_vector(const std::string& line) {
  if (line.empty() || line[0] != '"') return std::nullopt;
  VectorCase c;
  std::size_t i = 1;
  for (; i < line.size() && line[i] != '"'; ++i) {
    char ch = line[i];
    if (ch != '\\') {
      c.text += ch;
      continue;
    }
    char esc = line[++i];
    switch (esc) {
      case 'n':
        c.text += '\n';
        break;
      case 't':
        c.text += '\t';
        break;
      case 'r':
        c.text += '\r';
        break;
      case 'b':
        c.text += '\b';
        break;
      case 'f':
        c.text += '\f';
        break;
      case 'u': {
        unsigned code = unsigned(std::stoul(line.substr(i + 1, 4), nullptr, 16));
        i += 4;
        if (code < 0x80) {
          c.text += char(code);
        } else if (code < 0x800) {
          c.text += char(0xC0 | (code >> 6));
          c.text += char(0x80 | (code & 0x3F));
        } else {
          c.text += char(0xE0 | (code >> 12));
          c.text += char(0x80 | ((code >> 6) & 0x3F));
          c.text += char(0x80 | (code & 0x3F));
        }
        break;
      }
      default:
        c.text += esc;
        break;  // \" \\ \/
    }
  }
  std::istringstream rest(line.substr(i + 1));
  std::string result;
  rest >> result;
  if (result.size() == 3 && result[0] == 'E') {
    c.error = std::stoi(result.substr(1));
    return c;
  }
  std::uint32_t hex = std::uint32_t(std::stoul(result, nullptr, 16));
  c.value = bytes(std::uint8_t(hex >> 24), std::uint8_t(hex >> 16), std::uint8_t(hex >> 8),
                  std::uint8_t(hex));
  rest >> c.end;
  return c;
}

TEST(NumberText, VectorFile) {
  std::ifstream file(std::string(WIREFRAME_VECTORS) + "/number_text.txt");
  ASSERT_TRUE(file) << "cannot open the vector file";
  std::string line;
  int lines = 0;
  int failures = 0;
  while (std::getline(file, line)) {
    std::optional<VectorCase> c = read_vector(line);
    if (!c) continue;
    ++lines;
    Outcome got = convert(c->text);
    bool same =
        got.error == c->error && (c->error != 0 || (got.value == *c->value && got.end == c->end));
    if (!same && ++failures <= 40) {
      ADD_FAILURE() << "case " << line << ": got "
                    << (got.error ? "E" + std::to_string(got.error)
                                  : show(got.value) + " at " + std::to_string(got.end));
    }
  }
  EXPECT_GT(lines, 0) << "no cases read";
  EXPECT_EQ(failures, 0);
}

// The record texts of the built-in model, as the viewer holds them.
constexpr std::string_view model_records[] = {
    " 124",
    " 0,-2.2,46,1.5,-2.6,46,2.2,-4.6,46,1.7,-6.5,46,0,-6.7,46",
    " -1.7,-6.5,46,-2.2,-4.6,46,-1.5,-2.6,46",
    " 0,-.8,43,2.8,-1.5,43,4,-4.5,43,3,-7.2,43,0,-8,43,-3,-7.2,43",
    " -4,-4.5,43,-2.8,-1.5,43",
    " 0,1.7,38,4.6,0,38,5.8,-4.4,38,4,-8.2,38,0,-9,38,-4,-8.2,38",
    " -5.8,-4.4,38,-4.6,0,38",
    " 0,4,32.5,4.5,1,32.5,5.8,-4.6,32.5,4,-9,32.5,0,-9.5,32.5,-4,-9,32.5",
    " -5.8,-4.6,32.5,-4.5,1,32.5",
    " 0,8,26.3,3.5,7,26.3,7.8,2,26.3,8,-7,26.3,0,-9.8,26.3,-8,-7,26.3",
    " -7.8,2,26.3,-3.5,7,26.3",
    " 0,8,21.5,3.8,7.5,21.5,8,3,21.5,8,-8,21.5,0,-9.8,21.5,-8,-8,21.5",
    " -8,3,21.5,-3.8,7.5,21.5",
    " 0,8,14,4.7,7,14,8,4,14,8,-8.7,14,0,-10,14,-8,-8.7,14,-8,4,14",
    " -4.7,7,14",
    " 0,8,4,4.7,7,4,8,4,4,8,-8.7,4,0,-10,4,-8,-8.7,4,-8,4,4",
    " -4.7,7,4",
    " 0,8,-12,4.7,7,-12,8,4,-12,8,-8.7,-12,0,-10,-12,-8,-8.7,-12,-8,4,-12",
    " -4.7,7,-12",
    " 0,8,-27.3,4.7,7,-27.3,8,4,-27.3,8,-8.7,-27.3,0,-10,-27.3,-8,-8.7,-27.3",
    " -8,4,-27.3,-4.7,7,-27.3",
    " 0,8,-35.6,4.7,7,-35.6,8,4,-35.6,8,-8.7,-35.6,0,-10,-35.6,-8,-8.7,-35.6",
    " -8,4,-35.6,-4.7,7,-35.6",
    " 0,9,-43,2,8.5,-43,8.8,1.5,-43,9,-10,-43,0,-10.8,-43,-9,-10,-43",
    " -8.8,1.5,-43,-2,8.5,-43",
    " 0,9.5,-48,2,9.3,-48,9.2,1.5,-48,10,-10,-48,0,-10.2,-48,-10,-10,-48",
    " -9.2,1.5,-48,-2,9.3,-48",
    " 8.7,-8.7,21,15,-8.7,-16,35,-10,-36,35,-10,-40",
    " -8.7,-8.7,21,-15,-8.7,-16,-35,-10,-36,-35,-10,-40",
    " 0,13,-37,0,33,-60,0,33,-69,0,14,-60",
    " 6,11,-43,6,11,-48,11,5,-43,11,5,-48,-6,11,-43,-6,11,-48,-11,5,-43",
    " -11,5,-48",
    " 259",
    " -1,2,3,4,5,6,7,8,1,-9,10,11,12,13,14,15,16,9,-17,18,19,20,21,22,23,24,17",
    " -25,26,27,28,29,30,31,32,25,-33,34,35,36,37,38,39,40,33",
    " -41,42,43,44,45,46,47,48,41,-49,50,51,52,53,54,55,56,49",
    " -57,58,59,60,61,62,63,64,57,-65,66,67,68,69,70,71,72,65",
    " -73,74,75,76,77,78,79,80,73,-81,82,83,84,85,86,87,88,81",
    " -89,90,91,92,93,94,95,96,89,-97,98,99,100,101,102,103,104,97",
    " -1,9,17,25,33,41,49,57,65,73,81,89,97",
    " -2,10,18,26,34,42,50,58,66,74,82,90,98",
    " -3,11,19,27,35,43,51,59,67,75,83,91,99",
    " -4,12,20,28,36,44,52,60,68,76,84,92,100",
    " -5,13,21,29,37,45,53,61,69,77,85,93,101",
    " -6,14,22,30,38,46,54,62,70,78,86,94,102",
    " -7,15,23,31,39,47,55,63,71,79,87,95,103",
    " -8,16,24,32,40,48,56,64,72,80,88,96,104",
    " -44,105,106,107,108,92",
    " -46,109,110,111,112,94",
    " -81,113,114,115,116,89",
    " -82,117,118,-83,119,120",
    " -87,121,122,-88,123,124",
    " -117,119,-121,123,-118,120,-122,124",
};

// Every item of the records converts to the Single nearest to its decimal value (the C library's
// correctly rounded conversion, carried over to the Single of the same value), and ends at its
// comma or at the record's terminating zero.
TEST(NumberText, ModelRecordItemsAreNearest) {
  for (std::string_view record : model_records) {
    std::string text(record);
    text.push_back('\0');
    std::size_t pos = 0;
    for (;;) {
      std::size_t comma = text.find(',', pos);
      std::size_t item_end = comma == std::string::npos ? record.size() : comma;
      std::string item = text.substr(pos, item_end - pos);
      SCOPED_TRACE("item \"" + item + "\" of \"" + std::string(record) + "\"");
      ParsedNumber r = parse_number(bytes_of(text), pos);
      EXPECT_EQ(r.end, item_end);
      EXPECT_EQ(r.value, from_float(std::strtof(item.c_str(), nullptr))) << "got " << show(r.value);
      if (comma == std::string::npos) break;
      pos = comma + 1;
    }
  }
}

}  // namespace
}  // namespace wf
