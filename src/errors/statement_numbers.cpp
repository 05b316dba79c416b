// SPDX-License-Identifier: MIT
#include "errors/statement_numbers.hpp"

namespace wf {

std::optional<std::uint16_t> find_statement_number(std::span<const StatementEntry> table,
                                                   std::uint16_t position) noexcept {
  std::optional<std::uint16_t> number;
  std::uint16_t best_start = 0;
  for (const auto& entry : table) {
    if (entry.start == 0) break;
    // With starts 10, 30, 30, position 30 yields the first entry's number, since a start equal to
    // the position does not count; position 31 yields the third's.
    if (entry.start < position && (!number || entry.start >= best_start)) {
      best_start = entry.start;
      number = entry.number;
    }
  }
  return number;
}

}  // namespace wf
