// SPDX-License-Identifier: MIT
#pragma once
// The statement-number table: where each statement (or sub-statement) of the program begins in
// its sequence of operations, and the statement's number. The table ends with a zero start.
#include <cstdint>
#include <optional>
#include <span>

namespace wf {

struct StatementEntry {
  std::uint16_t start = 0;
  std::uint16_t number = 0;
};

// The number of the statement in which `position` lies: among the entries starting strictly
// below it, the greatest start; of equal starts the one standing last wins. The whole table is
// scanned (up to the zero start or the end of the span), since it is not sorted. nullopt when
// no entry starts below `position`.
std::optional<std::uint16_t> find_statement_number(std::span<const StatementEntry> table,
                                                   std::uint16_t position) noexcept;

}  // namespace wf
