// SPDX-License-Identifier: MIT
#pragma once
// The rounding rule in whole numbers: the one place where an exact result that binary32 does not
// round as a Single would becomes a Single. The operations' exact paths and number text end here.
#include <cstdint>

#include "numeric/single.hpp"

namespace wf::single_detail {

// The exact result (-1)^negative x q x 2^(big_e - 128) with q = sig / 2^64, 1/2 <= q < 1 (the
// top bit of sig set), rounded to a Single. The range test comes before rounding: big_e < 1 is
// zero even where rounding would reach 2^-128, and big_e > 255 is error 6. The top 24 bits are
// then rounded to nearest, halves to even; a carry out of the significand raises the exponent,
// which may then overflow (error 6).
Single round_and_pack(bool negative, int big_e, std::uint64_t sig);

}  // namespace wf::single_detail
