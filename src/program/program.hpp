// SPDX-License-Identifier: MIT
#pragma once
// The whole program on one machine: start-up, the viewer's statements, the end of the run.
#include "control/run_end.hpp"
#include "machine/machine.hpp"

namespace wf {

// Runs until the break key (or the end of the input) or a run-time error ends it. The machine's
// display is shown the final screen (ShowMoment::end) before this returns.
RunEnd run_program(Machine& machine);

}  // namespace wf
