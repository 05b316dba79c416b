// SPDX-License-Identifier: MIT
#pragma once
// Number text to Single: takes the longest number text from a start position and returns its
// value and the position after it. The text ends at a zero byte or at the end of the span.
// The only failure is run-time error 6.
#include <cstddef>
#include <cstdint>
#include <span>

#include "numeric/single.hpp"

namespace wf {

// The blanks of number text, skipped wherever they stand, and around the items that hold it:
// the space, the tab and the line feed.
constexpr bool is_blank(std::uint8_t c) noexcept { return c == ' ' || c == '\t' || c == '\n'; }

struct ParsedNumber {
  Single value;
  std::size_t end;  // the first non-blank character not taken, or the terminating zero / span end
};

ParsedNumber parse_number(std::span<const std::uint8_t> text, std::size_t start);

}  // namespace wf
