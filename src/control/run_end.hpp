// SPDX-License-Identifier: MIT
#pragma once
// How a run ended, as the run-time control reports it and the program hands it to its caller.
#include <array>
#include <string>
#include <string_view>

namespace wf {

struct RunEnd {
  enum class Kind {
    normal,          // the operation after the last statement
    break_key,       // the break action (the break key, Ctrl+C, or the end of the key input)
    error,           // a run-time error, reported with its statement number
    no_line_number,  // a run-time error at a place no statement names
  };
  Kind kind = Kind::normal;
  int exit_status = 0;  // 0 normal or break, 3 error, 4 no line number
  std::string report;   // the report as one line, "Overflow in line 220"; empty otherwise

  bool is_error() const noexcept { return kind == Kind::error || kind == Kind::no_line_number; }
};

// The name of each kind, by its number: what the web page is told (it keeps no list of its own).
inline constexpr std::array<std::string_view, 4> run_end_kind_names{"normal", "break_key", "error",
                                                                    "no_line_number"};
static_assert(int(RunEnd::Kind::no_line_number) + 1 == int(run_end_kind_names.size()));

}  // namespace wf
