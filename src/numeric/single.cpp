#include "numeric/single.hpp"

#include "control/run_time_error.hpp"

namespace wf {

namespace single_detail {

void raise_overflow() { raise_error(error_code::overflow); }
void raise_division_by_zero() { raise_error(error_code::division_by_zero); }

}  // namespace single_detail

namespace {

constexpr Single quarter = Single::from_bits(0x7F000000u);
constexpr Single half = Single::from_bits(0x80000000u);
constexpr Single one = Single::from_bits(0x81000000u);
constexpr Single three_quarters = Single::from_bits(0x80400000u);

// The turn factor (nearest to 1/(2 pi)) and the odd polynomial in turns; the last constant is the
// Single nearest to 2 pi.
constexpr Single turn_factor = Single::from_storage({0x83, 0xF9, 0x22, 0x7E});
constexpr Single c0 = Single::from_storage({0xFB, 0xD7, 0x1E, 0x86});
constexpr Single c1 = Single::from_storage({0x65, 0x26, 0x99, 0x87});
constexpr Single c2 = Single::from_storage({0x58, 0x34, 0x23, 0x87});
constexpr Single c3 = Single::from_storage({0xE1, 0x5D, 0xA5, 0x86});
constexpr Single c4 = Single::from_storage({0xDB, 0x0F, 0x49, 0x83});

// From u in turns: folds the fraction of |u| into -1/4..1/4 and evaluates the polynomial there,
// each step rounded in this order.
Single sine_of_turns(Single u) noexcept {
  bool negative = u.is_negative();
  Single t = absolute(u);
  Single f = subtract(t, integer_part(t));
  Single y;
  if (compare(f, quarter) < 0) {
    y = f;
  } else if (compare(f, three_quarters) < 0) {
    y = subtract(half, f);
  } else {
    y = subtract(f, one);
  }
  Single z = multiply(y, y);
  Single p = c0;
  p = add(c1, multiply(p, z));
  p = add(c2, multiply(p, z));
  p = add(c3, multiply(p, z));
  p = add(c4, multiply(p, z));
  Single r = multiply(y, p);
  return negative ? negate(r) : r;
}

}  // namespace

Single sine(Single x) noexcept { return sine_of_turns(multiply(x, turn_factor)); }

Single cosine(Single x) noexcept {
  return sine_of_turns(subtract(quarter, absolute(multiply(x, turn_factor))));
}

}  // namespace wf
