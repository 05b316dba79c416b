// SPDX-License-Identifier: MIT
#pragma once
// How a run ended, as the run-time control reports it and the program hands it to its caller.
#include <string>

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

}  // namespace wf
