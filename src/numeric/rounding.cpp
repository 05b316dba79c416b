// SPDX-License-Identifier: MIT
#include "numeric/rounding.hpp"

namespace wf::single_detail {

Single round_and_pack(bool negative, int big_e, std::uint64_t sig) {
  if (big_e < 1) return Single{};
  if (big_e > 255) raise_overflow();
  std::uint64_t m = sig >> 40;
  // Adds one exactly when the 40 bits below are above half, or at half with m odd.
  m += ((sig & 0xFFFFFFFFFFull) + 0x7FFFFFFFFFull + (m & 1u)) >> 40;
  big_e += int(m >> 24);  // 2^24 is 2^23 with the exponent one higher
  if (big_e > 255) raise_overflow();
  return Single::from_parts(negative, std::uint32_t(m), big_e);
}

}  // namespace wf::single_detail
