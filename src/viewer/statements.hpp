// SPDX-License-Identifier: MIT
#pragma once
// The viewer's statements in the order in which they stand, and where each one begins in the
// sequence of operations. Every statement entry (a statement or one of its sub-statements) owns
// `position_step` positions: its start, then the places just after each service call in it.
// A position names the statement whose start is the greatest one strictly below it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "errors/statement_numbers.hpp"

namespace wf {

inline constexpr std::uint16_t position_step = 16;

struct StatementLayout {
  std::uint16_t number;
  std::uint8_t sub;       // sub-statement, from 0
  bool begins_with_next;  // no operation of its own: starts where the next entry starts
};

namespace detail {

constexpr std::size_t count_entries() {
  std::size_t n = 1 + 23 + 1 + 1;  // 10, 20 (one per variable), 30, 40
  n += 15;                         // 50 to 190
  n += 5 + 9 + 2 + 2 + 1 + 1;      // 210-250, 260-340, 350, 360, 370, 380
  n += 2 + 2 + 2 + 9 + 1;          // 390, 400, 410, 420-500, 510
  n += 9;                          // 520 to 600
  n += 53;                         // the data records, 610 to 1080
  return n;
}

constexpr std::array<StatementLayout, count_entries()> make_layout() {
  std::array<StatementLayout, count_entries()> out{};
  std::size_t i = 0;
  auto put = [&](int number, int sub = 0, bool with_next = false) {
    out[i++] = {std::uint16_t(number), std::uint8_t(sub), with_next};
  };
  put(10);
  for (int s = 0; s < 23; ++s) put(20, s);
  put(30, 0, true);
  put(40);
  for (int n = 50; n <= 190; n += 10) put(n);
  for (int n = 210; n <= 280; n += 10) put(n);
  put(290, 0, true);
  for (int n = 300; n <= 340; n += 10) put(n);
  put(350, 0), put(350, 1), put(360, 0), put(360, 1), put(370), put(380);
  put(390, 0), put(390, 1), put(400, 0), put(400, 1), put(410, 0), put(410, 1);
  for (int n = 420; n <= 600; n += 10) put(n);
  for (int n = 610; n <= 870; n += 10) put(n);
  for (int n : {875, 876, 877, 878, 879, 880}) put(n);
  for (int n = 890; n <= 1080; n += 10) put(n);
  return out;
}

}  // namespace detail

inline constexpr auto statement_layout = detail::make_layout();
inline constexpr std::size_t statement_entries = statement_layout.size();

// The start of every entry, in statement order: the first at one step, so that no start is 0
// and the positions before it (start-up and the program-start hook) have no statement number.
inline constexpr auto entry_starts = [] {
  std::array<std::uint16_t, statement_entries> starts{};
  std::uint16_t next = position_step;
  for (std::size_t i = 0; i < statement_entries; ++i) {
    starts[i] = next;
    if (!statement_layout[i].begins_with_next) next = std::uint16_t(next + position_step);
  }
  return starts;
}();

// The index of the entry for a statement (and sub-statement), in statement order.
consteval std::size_t entry_of(int number, int sub = 0) {
  for (std::size_t i = 0; i < statement_entries; ++i)
    if (statement_layout[i].number == number && statement_layout[i].sub == sub) return i;
  throw "no such statement";
}

consteval std::uint16_t start_of(int number, int sub = 0) {
  return entry_starts[entry_of(number, sub)];
}

// The entry whose operations a position lies among (of two entries sharing a start, the one
// that has operations, which stands later).
inline constexpr auto entry_by_slot = [] {
  std::array<std::uint16_t, statement_entries + 2> entries{};
  for (std::size_t i = 0; i < statement_entries; ++i)
    entries[entry_starts[i] / position_step] = std::uint16_t(i);
  return entries;
}();

constexpr std::size_t entry_at(std::uint16_t position) noexcept {
  std::size_t slot = position / position_step;
  return slot < entry_by_slot.size() ? entry_by_slot[slot] : statement_entries - 1;
}

// The statement-number table in its stored order: statement order, except that the first
// entry of each subroutine (390, 520) stands right after the entry of the statement that calls
// it (250, 340); ended by a zero start.
inline constexpr auto statement_table = [] {
  std::array<StatementEntry, statement_entries + 1> table{};
  std::size_t out = 0;
  auto put = [&](std::size_t i) { table[out++] = {entry_starts[i], statement_layout[i].number}; };
  for (std::size_t i = 0; i < statement_entries; ++i) {
    const auto& s = statement_layout[i];
    if ((s.number == 390 && s.sub == 0) || s.number == 520) continue;
    put(i);
    if (s.number == 250) put(entry_of(390));
    if (s.number == 340) put(entry_of(520));
  }
  table[out] = {0, 0};
  return table;
}();

}  // namespace wf
