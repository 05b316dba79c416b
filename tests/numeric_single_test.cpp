// SPDX-License-Identifier: MIT
// The Single number type: storage form, arithmetic with its rounding and range rules, integer
// conversion, integer part, sine and cosine, pinned by exact storage bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "errors/run_time_error.hpp"
#include "numeric/single.hpp"

namespace wf {
namespace {

// "CDCC4C7D": the storage bytes, byte 0 first.
Single bytes(const std::string& hex) {
  // The eight digits are parsed as one number whose top byte is storage byte 0, so "00002084"
  // hands out 00, 00, 20, 84 in that order, whatever the byte order of the machine. Text with
  // fewer digits would be read as if it had leading zeros, which moves every byte, so the tables
  // write all eight.
  std::uint32_t word = std::stoul(hex, nullptr, 16);
  return Single::from_storage({std::uint8_t(word >> 24), std::uint8_t(word >> 16),
                               std::uint8_t(word >> 8), std::uint8_t(word)});
}

// The inverse of bytes(). Digits are upper case because the tests compare this text directly with
// the table strings. The buffer holds eight digits and the terminator.
std::string hex(Single s) {
  auto b = s.storage();
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", b[0], b[1], b[2], b[3]);
  return text;
}

// A Single holding the double d exactly (the test fails if it cannot).
Single exact(double d) {
  // Zero has no leading one bit to normalise: frexp would give q = 0 and an empty significand with
  // exponent 128, which is not a valid set of parts. The default Single stands for zero instead.
  if (d == 0) return Single{};
  bool negative = d < 0;
  int e2;
  // Traced for 10: q = 0.625 and e2 = 4, so m = 0.625 x 2^24 = 0xA00000 and the stored exponent is
  // 4 + 128 = 132 = 0x84. The stored form is 00 00 20 84, because the leading one bit of A0 gives
  // its place to the sign.
  double q = std::frexp(negative ? -d : d, &e2);  // d = q x 2^e2, 1/2 <= q < 1
  double m = std::ldexp(q, 24);
  EXPECT_EQ(m, std::floor(m)) << d << " has more than 24 significant bits";
  // Exponent 0 is kept for zero, so a nonzero value needs 1 to 255. These are EXPECTs because
  // gtest's ASSERT macros return without a value and cannot be used here; after a failure a
  // meaningless Single is still returned.
  EXPECT_TRUE(e2 + 128 >= 1 && e2 + 128 <= 255) << d << " is out of range";
  return Single::from_parts(negative, std::uint32_t(m), e2 + 128);
}

// The outcome of an operation: a result, or the code of the run-time error it raised.
using Outcome = std::variant<Single, int>;

// Runs f and turns a raised error into a value, so that a table can list results and errors in one
// column. Only RunTimeError is caught; another exception leaves the helper and fails the running
// test.
template <class F>
Outcome outcome(F f) {
  try {
    return f();
  } catch (const RunTimeError& error) {
    // The conversion to int selects the error alternative of the variant, whatever type code()
    // has.
    return int(error.code());
  }
}

// Prints each zero as "zero", whatever its other bytes, to agree with same(). Error 6 becomes
// "E06", the form used in the vector files, and UnaryOperations relies on this when it compares
// outcomes as text.
std::string show(const Outcome& o) {
  if (auto* s = std::get_if<Single>(&o)) return s->is_zero() ? "zero" : hex(*s);
  char text[8];
  std::snprintf(text, sizeof text, "E%02d", std::get<int>(o));
  return text;
}

// Results match only if both are numbers or both are errors. The index test must come first, since
// std::get on the wrong alternative throws. Nonzero numbers are compared by storage word, so one
// wrong low bit counts, while two zeros match even when their unused bytes differ.
bool same(const Outcome& a, const Outcome& b) {
  if (a.index() != b.index()) return false;
  if (auto* s = std::get_if<Single>(&a)) {
    Single t = std::get<Single>(b);
    return s->is_zero() ? t.is_zero() : s->storage_word() == t.storage_word();
  }
  return std::get<int>(a) == std::get<int>(b);
}

// The codes as RunTimeError reports them; they convert to the int side of Outcome in the tables
// below.
constexpr int overflow = 6;
constexpr int division_by_zero = 11;

// Exponent 255 with all 24 significand bits set, (1 - 2^-24) x 2^127, and exponent 1 with only the
// leading bit set, 2^-128. They are the ends of the positive range, and the overflow and underflow
// cases are built on them.
const Single largest = bytes("FFFF7FFF");
const Single smallest = bytes("00000001");

TEST(SingleStorage, ExamplesHoldTheirValues) {
  struct Case {
    const char* storage;
    double value;
  } cases[] = {
      {"00000081", 1},
      {"00000080", 0.5},
      {"0000007F", 0.25},
      {"00008081", -1},
      {"00002084", 10},
      {"CDCC4C7D", 0.100000001490116119384765625},
      {"CDCC0C82", 2.2000000476837158203125},
      {"FFFF7FFF", 170141173319264429905852091742258462720.0},
      {"00000001", 0x1p-128},
  };
  for (const Case& c : cases) {
    // CDCC4C7D read by hand: exponent 0x7D = 125 gives the scale 2^-3, and byte 2 = 4C with its
    // leading bit restored is CC, so the significand is 0xCCCCCD. 13421773 / 2^24 / 8 =
    // 0.10000000149, the nearest Single to 0.1.
    Single s = bytes(c.storage);
    EXPECT_EQ(s.to_double(), c.value) << c.storage;
    // The way back from the value, so an error in to_double cannot be hidden by the same error in
    // reading the storage.
    EXPECT_EQ(hex(exact(c.value)), c.storage);
  }
}

TEST(SingleStorage, ZeroIsExponentZeroWhateverTheOtherBytes) {
  // Only the last byte is 0 here; the other three would be a significand if the exponent were not.
  Single z = bytes("12345600");
  EXPECT_TRUE(z.is_zero());
  EXPECT_EQ(z, Single{});
  EXPECT_EQ(z.to_double(), 0.0);
  EXPECT_FALSE(z.is_negative());
  // Both ends of what 24 bits hold exactly: 16777215 uses all of them, and 16777216 = 2^24 needs
  // only one.
  EXPECT_EQ(Single::from_integer(-16777216).to_double(), -16777216.0);
  EXPECT_EQ(Single::from_integer(16777215).to_double(), 16777215.0);
  EXPECT_EQ(hex(Single::from_integer(10)), "00002084");
}

TEST(SingleStorage, PartsRoundTripThroughEveryForm) {
  struct Case {
    bool negative;
    std::uint32_t m;
    int e;
    const char* storage;
  } cases[] = {
      {false, 0x800000, 1, "00000001"},   {true, 0xFFFFFF, 1, "FFFFFF01"},
      {false, 0xFFFFFF, 255, "FFFF7FFF"}, {true, 0x800000, 255, "000080FF"},
      {true, 0xC00001, 2, "0100C002"},    {false, 0xABCDEF, 129, "EFCD2B81"},
  };
  for (const Case& c : cases) {
    // The top significand byte always has its high bit set, so storage reuses that bit for the
    // sign. Positive 0xABCDEF is stored as EF CD 2B because AB loses its top bit; negative
    // 0xC00001 is stored as 01 00 C0 because the sign puts it back.
    Single s = Single::from_parts(c.negative, c.m, c.e);
    EXPECT_EQ(hex(s), c.storage);
    EXPECT_EQ(s.is_negative(), c.negative) << c.storage;
    EXPECT_EQ(s.significand(), c.m) << c.storage;
    EXPECT_EQ(s.exponent(), c.e) << c.storage;
    EXPECT_EQ(Single::from_storage_word(s.storage_word()), s) << c.storage;
    EXPECT_EQ(Single::from_storage(s.storage()), s) << c.storage;
    // Taking the significand as a whole number moves the binary point 24 places, hence 128 + 24 =
    // 152. For 0xABCDEF with exponent 129 this is 11259375 x 2^-23, about 1.342.
    EXPECT_EQ(s.to_double(), (c.negative ? -1.0 : 1.0) * std::ldexp(double(c.m), c.e - 152));
  }
}

enum class Op { add, subtract, multiply, divide };

// Runs one operation and captures its error. The lambda names Single as its return type so that
// outcome() converts a plain number, and the return after the switch is reached only by a value
// outside the enumerators.
Outcome apply(Op op, Single a, Single b) {
  return outcome([&]() -> Single {
    switch (op) {
      case Op::add:
        return add(a, b);
      case Op::subtract:
        return subtract(a, b);
      case Op::multiply:
        return multiply(a, b);
      case Op::divide:
        return divide(a, b);
    }
    return Single{};
  });
}

// Ties go to the even significand: 2^24 + 1 lies between 16777216 and 16777218 and falls to the
// first, while 2^24 + 3 rises to 16777220. Once exponents are 25 apart the larger operand comes
// back unchanged, even for 2^24 - 0.75 = 16777215.25, whose nearest Single is 16777215. Code that
// rounds every sum correctly would therefore fail here.
TEST(SingleArithmetic, RoundingAndRangeCases) {
  // Range is judged differently at the two ends. Above, the rounded result counts: largest + 2^102
  // is a tie whose even neighbour is 2^127, so it raises error 6. Below, the value before rounding
  // counts: (1 + 2^-23) x (1 - 2^-23) x 2^-128 is a hair under 2^-128 and gives zero without an
  // error, though rounding to 24 bits would reach 2^-128.
  struct Case {
    const char* what;
    Op op;
    Single a, b;
    Outcome expected;
  } cases[] = {
      {"2^24 + 1: halfway, to even", Op::add, exact(16777216), exact(1), exact(16777216)},
      {"2^24 + 3: halfway, to even", Op::add, exact(16777216), exact(3), exact(16777220)},
      {"2^24 - 1", Op::subtract, exact(16777216), exact(1), exact(16777215)},
      {"4097 x 4097: halfway, to even", Op::multiply, exact(4097), exact(4097), exact(16785408)},
      {"4095 x 4097 exact", Op::multiply, exact(4095), exact(4097), exact(16777215)},
      {"1 - 2^-25: halfway, to even", Op::subtract, exact(1), exact(0x1p-25), exact(1)},
      {"2^24 - 0.75: exponents 25 apart", Op::subtract, exact(16777216), exact(0.75),
       exact(16777216)},
      {"2^24 - 0.5: exponents 25 apart, a tie", Op::subtract, exact(16777216), exact(0.5),
       exact(16777216)},
      {"exponents 24 apart still round", Op::subtract, exact(16777216), exact(1.75),
       exact(16777214)},
      {"exponents 26 apart", Op::add, exact(0.5), exact(0x1p-26 * 0.75), exact(0.5)},
      {"1 / 3", Op::divide, exact(1), exact(3), bytes("ABAA2A7F")},
      {"2 / 3", Op::divide, exact(2), exact(3), bytes("ABAA2A80")},
      {"22 / 10", Op::divide, exact(22), exact(10), bytes("CDCC0C82")},
      {"0.1 + 0.2", Op::add, bytes("CDCC4C7D"), bytes("CDCC4C7E"), bytes("9A99197F")},
      {"largest x 2", Op::multiply, largest, exact(2), overflow},
      {"largest + largest", Op::add, largest, largest, overflow},
      {"largest + 2^102: halfway, even is beyond", Op::add, largest, exact(0x1p102), overflow},
      {"largest + just below 2^102", Op::add, largest, bytes("FFFF7F66"), largest},
      {"-largest - 2^102", Op::subtract, negate(largest), exact(0x1p102), overflow},
      {"largest / 0.5", Op::divide, largest, exact(0.5), overflow},
      {"largest x (1 - 2^-24)", Op::multiply, largest, bytes("FFFF7F80"), bytes("FEFF7FFF")},
      {"2^-128 / 2", Op::divide, smallest, exact(2), Single{}},
      {"2^-128 x 0.5", Op::multiply, smallest, exact(0.5), Single{}},
      {"3 x 2^-129 - 2 x 2^-129", Op::subtract, exact(0x3p-129), exact(0x1p-128), Single{}},
      {"just below 2^-128 is zero, not rounded up", Op::multiply, bytes("01000001"),
       bytes("FEFF7F80"), Single{}},
      {"just below 2^-128 by a quotient", Op::divide, smallest, bytes("01000081"), Single{}},
      {"2^-128 x (1 + 2^-23) x 0.5: below 2^-128", Op::multiply, bytes("01000001"), exact(0.5),
       Single{}},
      {"tiny values keep 24 bits", Op::multiply, bytes("01000002"), exact(0.5), bytes("01000001")},
      {"tiny sum", Op::add, bytes("01000001"), bytes("01000001"), bytes("01000002")},
      {"tiny quotient", Op::divide, bytes("00004002"), exact(3), bytes("00000001")},
      {"1 / 0", Op::divide, exact(1), Single{}, division_by_zero},
      {"0 / 0", Op::divide, Single{}, Single{}, division_by_zero},
      {"0 / 5", Op::divide, Single{}, exact(5), Single{}},
      {"0 - b is -b", Op::subtract, Single{}, exact(2.5), exact(-2.5)},
      {"a - 0 is a", Op::subtract, largest, Single{}, largest},
      {"0 + tiny", Op::add, Single{}, smallest, smallest},
      {"x - x is zero", Op::subtract, exact(3.75), exact(3.75), Single{}},
      {"0 x largest", Op::multiply, Single{}, largest, Single{}},
      {"signs of a product", Op::multiply, exact(-3), exact(-0.5), exact(1.5)},
      {"signs of a quotient", Op::divide, exact(3), exact(-0.5), exact(-6)},
  };
  for (const Case& c : cases) {
    Outcome got = apply(c.op, c.a, c.b);
    EXPECT_TRUE(same(got, c.expected))
        << c.what << ": got " << show(got) << ", expected " << show(c.expected);
  }
}

// The first three pairs have exponents exactly 25 apart, where the smaller operand is dropped, so
// the choice must depend on size and not on which operand comes first. The last pair is 24 apart
// and must overflow in both orders.
TEST(SingleArithmetic, AddIsCommutativeAtTheShortcut) {
  Single pairs[][2] = {{exact(16777216), exact(-0.75)},
                       {exact(1), exact(0x1p-25)},
                       {exact(-0.5), exact(0x1p-26)},
                       {largest, exact(0x1p102)}};
  for (auto& p : pairs) EXPECT_TRUE(same(apply(Op::add, p[0], p[1]), apply(Op::add, p[1], p[0])));
}

TEST(SingleExact, NegateAbsoluteCompareAndSign) {
  EXPECT_EQ(hex(negate(exact(1))), "00008081");
  EXPECT_TRUE(negate(Single{}).is_zero());
  EXPECT_EQ(absolute(exact(-2.5)), exact(2.5));
  EXPECT_TRUE(absolute(Single{}).is_zero());

  struct Order {
    Single a, b;
    std::strong_ordering expected;
  } orders[] = {
      {bytes("12345600"), Single{}, std::strong_ordering::equal},
      {exact(1), exact(1), std::strong_ordering::equal},
      {exact(-1), exact(1), std::strong_ordering::less},
      {exact(-1), Single{}, std::strong_ordering::less},
      {Single{}, smallest, std::strong_ordering::less},
      {negate(smallest), Single{}, std::strong_ordering::less},
      {exact(-2), exact(-1), std::strong_ordering::less},
      {bytes("FFFF7F80"), exact(1), std::strong_ordering::less},
      {exact(1), bytes("00000080"), std::strong_ordering::greater},
      {largest, bytes("FEFF7FFF"), std::strong_ordering::greater},
      {negate(largest), negate(smallest), std::strong_ordering::less},
      {exact(2), exact(1.5), std::strong_ordering::greater},
  };
  // Each row is checked in both directions, and is_greater must agree with compare each time. That
  // catches a comparison that is right only when the larger magnitude or the negative number is on
  // one side.
  for (const Order& o : orders) {
    EXPECT_EQ(compare(o.a, o.b), o.expected) << hex(o.a) << " vs " << hex(o.b);
    auto reversed = o.expected == std::strong_ordering::less      ? std::strong_ordering::greater
                    : o.expected == std::strong_ordering::greater ? std::strong_ordering::less
                                                                  : o.expected;
    EXPECT_EQ(compare(o.b, o.a), reversed);
    EXPECT_EQ(is_greater(o.a, o.b), o.expected == std::strong_ordering::greater);
    EXPECT_EQ(is_greater(o.b, o.a), o.expected == std::strong_ordering::less);
  }

  EXPECT_FALSE(is_positive(Single{}));
  // A clear sign bit and nonzero significand bytes, but exponent 0: still zero, so not positive.
  EXPECT_FALSE(is_positive(bytes("00FF7F00")));
  EXPECT_FALSE(is_positive(negate(smallest)));
  EXPECT_TRUE(is_positive(smallest));
}

TEST(SingleExact, TimesPowerOfTwo) {
  EXPECT_EQ(times_power_of_two(exact(1.5), 1), exact(3));
  EXPECT_EQ(times_power_of_two(exact(-1.5), 0), exact(-1.5));
  // Exponent 1 + 254 = 255 is the last one that fits; the shift by 255 further down needs 256 and
  // overflows.
  EXPECT_EQ(times_power_of_two(smallest, 254), bytes("000000FF"));
  // Zero must be handled before the exponent is changed: 0 + 255 would look like a valid exponent
  // and turn zero into a huge number.
  EXPECT_TRUE(times_power_of_two(Single{}, 255).is_zero());
  EXPECT_TRUE(same(outcome([] { return times_power_of_two(largest, 1); }), overflow));
  EXPECT_TRUE(same(outcome([] { return times_power_of_two(smallest, 255); }), overflow));
  // times_two is times_power_of_two by 1 at every exponent, across the held fields' seams (e 1
  // to 3, 254, 255), and fails where it does.
  for (int e : {1, 2, 3, 4, 128, 254, 255}) {
    for (bool negative : {false, true}) {
      // A significand with bits set in each byte, so a carry or shift that leaks from the exponent
      // into its neighbours changes the result.
      Single a = Single::from_parts(negative, 0xABCDEF, e);
      EXPECT_TRUE(same(outcome([&] { return times_two(a); }),
                       outcome([&] { return times_power_of_two(a, 1); })))
          << e;
    }
  }
  EXPECT_TRUE(times_two(Single{}).is_zero());
  // Equal to the product wherever that is in range.
  for (Single a : {exact(-3.25), bytes("CDCC4C7D"), smallest, bytes("ABAA2A7F")})
    for (int n : {0, 1, 2, 7, 100})
      EXPECT_TRUE(same(outcome([&] { return times_power_of_two(a, n); }),
                       apply(Op::multiply, a, exact(std::ldexp(1.0, n)))));
}

// The range test applies after rounding: -32767.5 becomes -32768 and fits, while 32767.5 becomes
// 32768 and does not. The value just below 0.5 rules out adding 0.5 in Single arithmetic: the sum
// 1 - 2^-25 is a tie that rounds to 1, but the answer must be 0. 65536 rules out keeping only the
// low 16 bits, which would give 0.
TEST(SingleConversion, ToIntegerRoundsHalvesAwayFromZero) {
  struct Case {
    Single a;
    std::optional<int> expected;  // none: error 6
  } cases[] = {
      {exact(0.5), 1},
      {exact(1.5), 2},
      {exact(2.5), 3},
      {exact(3.5), 4},
      {exact(163.5), 164},
      {bytes("FFFF7F7F"), 0},  // just below 0.5
      {exact(-0.5), -1},
      {exact(-2.5), -3},
      {bytes("CDFE7F8F"), 32767},  // 32767.4
      {exact(32767.5), std::nullopt},
      {exact(-32767.5), -32768},
      {exact(-32768.25), -32768},
      {exact(-32768.5), std::nullopt},
      {exact(65536), std::nullopt},
      {exact(-65536), std::nullopt},
      {largest, std::nullopt},
      {Single{}, 0},
      {smallest, 0},
      {exact(0.75), 1},
      {exact(-1.25), -1},
      {exact(32767), 32767},
      {exact(-32768), -32768},
      {exact(32768), std::nullopt},
      {exact(65535.5), std::nullopt},
      {exact(639.49993896484375), 639},
  };
  for (const Case& c : cases) {
    // Stays empty when to_integer throws, which is what the table's nullopt means, so a missing
    // error and an unexpected one both show up as a mismatch.
    std::optional<int> got;
    try {
      got = to_integer(c.a);
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.code(), overflow);
    }
    EXPECT_EQ(got, c.expected) << hex(c.a);
  }
}

TEST(SingleConversion, IntegerPartCutsTowardsZero) {
  struct Case {
    double a, expected;
  } cases[] = {
      {-2.5, -2},
      {0.75, 0},
      {16777216.0, 16777216.0},
      {0.5, 0},
      {1, 1},
      {-1.999999880790710449, -1},
      {8388607.5, 8388607},
      {8388608, 8388608},
      {-123.875, -123},
      {0x1p-128, 0},
      {0x1p126, 0x1p126},
  };
  // Cutting is not flooring: -2.5 gives -2, not -3. 8388607.5 is the largest Single with a
  // fraction; from 2^23 upwards neighbours are at least 1 apart and the value must come back
  // unchanged.
  for (const Case& c : cases) EXPECT_EQ(integer_part(exact(c.a)).to_double(), c.expected) << c.a;
  EXPECT_TRUE(integer_part(Single{}).is_zero());
}

// The table pins the function's own results, not the mathematical ones. For the largest Single
// both sine and cosine are zero, which no real angle gives, and the sine of 2^-128 is zero
// although 2^-128 itself could be stored. A more accurate routine would fail here.
TEST(SingleCircular, SineAndCosineTable) {
  struct Case {
    Single x;
    Single sine, cosine;
  } cases[] = {
      {Single{}, Single{}, bytes("00000081")},
      {bytes("00000080"), bytes("4377757F"), bytes("40A96080")},
      {bytes("00000081"), bytes("A56A5780"), bytes("42510A80")},
      {bytes("00008081"), bytes("A56AD780"), bytes("42510A80")},
      {bytes("DB0F4981"), bytes("00000081"), Single{}},
      {bytes("DB0F4982"), Single{}, bytes("00008081")},
      {bytes("F90FC982"), bytes("D4C26E6F"), bytes("00008081")},
      {bytes("C3F54883"), bytes("67BED078"), bytes("ABFF7F80")},
      {bytes("00002084"), bytes("F5448B80"), bytes("67CDD680")},
      {bytes("00247494"), bytes("16EFC37F"), bytes("5F836C80")},
      {bytes("F90215A2"), Single{}, Single{}},
      {largest, Single{}, Single{}},
      {smallest, Single{}, bytes("00000081")},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(sine(c.x), c.sine)) << "sine " << hex(c.x) << ": " << show(sine(c.x));
    EXPECT_TRUE(same(cosine(c.x), c.cosine)) << "cosine " << hex(c.x) << ": " << show(cosine(c.x));
  }
}

// Reads the cases of a vector file: whitespace-separated fields, '#' lines skipped.
std::vector<std::vector<std::string>> read_vectors(const std::string& name) {
  std::ifstream in(std::string(WIREFRAME_VECTORS) + "/" + name);
  // A file that cannot be opened is reported here but yields an empty list, so callers assert that
  // the list is not empty; otherwise their loops would pass without checking a case.
  EXPECT_TRUE(in) << name;
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> f;
    // Extraction drops spaces, tabs and a trailing carriage return. A line of blanks only gives a
    // case with no fields, which the callers' size check rejects.
    for (std::string w; fields >> w;) f.push_back(w);
    lines.push_back(f);
  }
  return lines;
}

Outcome expected_outcome(const std::string& field) {
  // Length decides, since "E06" is also valid hexadecimal and bytes() would accept it. stoi reads
  // "06" as decimal 6.
  if (field.size() == 3) return std::stoi(field.substr(1));  // E06, E11
  return bytes(field);
}

TEST(SingleVectors, BinaryOperations) {
  auto cases = read_vectors("single_ops.txt");
  ASSERT_FALSE(cases.empty());
  int failures = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(c.size(), 4u);
    // An unknown name falls through to divide; the assertion after it stops the test before such a
    // line is run as a division.
    Op op = c[0] == "add"        ? Op::add
            : c[0] == "subtract" ? Op::subtract
            : c[0] == "multiply" ? Op::multiply
                                 : Op::divide;
    ASSERT_TRUE(op != Op::divide || c[0] == "divide") << c[0];
    Outcome got = apply(op, bytes(c[1]), bytes(c[2]));
    Outcome want = expected_outcome(c[3]);
    // The counter moves only on a mismatch. Details are printed for the first 20, and the check
    // after the loop gives the full count.
    if (!same(got, want) && ++failures <= 20)
      ADD_FAILURE() << c[0] << " " << c[1] << " " << c[2] << ": got " << show(got) << ", expected "
                    << show(want);
  }
  EXPECT_EQ(failures, 0);
}

TEST(SingleVectors, UnaryOperations) {
  auto cases = read_vectors("single_unary.txt");
  ASSERT_FALSE(cases.empty());
  int failures = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(c.size(), 3u);
    Single a = bytes(c[1]);
    // Outcomes are compared as text here, because to_integer yields a decimal number or an error
    // while the other functions yield a Single.
    std::string got, want = c[2];
    if (c[0] == "to_integer") {
      try {
        got = std::to_string(to_integer(a));
      } catch (const RunTimeError& error) {
        got = show(int(error.code()));
      }
    } else {
      Single r = c[0] == "integer_part" ? integer_part(a) : c[0] == "sine" ? sine(a) : cosine(a);
      ASSERT_TRUE(c[0] == "integer_part" || c[0] == "sine" || c[0] == "cosine") << c[0];
      got = show(r);
      // The expected field goes through bytes() and show() as well, so a zero with any unused
      // bytes, or lower-case digits, still matches.
      want = show(bytes(c[2]));
    }
    if (got != want && ++failures <= 20)
      ADD_FAILURE() << c[0] << " " << c[1] << ": got " << got << ", expected " << want;
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace wf
