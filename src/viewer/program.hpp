#pragma once
// The whole program on one machine: start-up, the viewer's statements, the end of the run.
#include <string>

#include "platform/display.hpp"

namespace wf {

struct RunOutcome {
  enum class Kind { break_key, error, no_line_number };
  Kind kind = Kind::break_key;
  int exit_status = 0;  // 0 after the break key, 3 after an error report, 4 without line number
  std::string report;  // the error report as one line ("Overflow in line 220"); empty after a break
};

// Runs until the break key (or the end of the input) or a run-time error ends it. The machine's
// display is shown the final screen (ShowMoment::end) before this returns.
RunOutcome run_program(Machine& machine);

}  // namespace wf
