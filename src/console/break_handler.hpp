// SPDX-License-Identifier: MIT
#pragma once
// The line editor hands the break key (code 3) to the run-time control through this one call.
namespace wf {

class BreakHandler {
 public:
  virtual ~BreakHandler() = default;
  // Writes the break text and ends the run; never returns (it throws to end the run).
  [[noreturn]] virtual void break_action() = 0;
};

}  // namespace wf
