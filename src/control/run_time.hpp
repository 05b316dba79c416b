// SPDX-License-Identifier: MIT
#pragma once
// Run-time control of one run: start-up, the program-start hook, the return stack, the report
// of a run-time error, the break action and the end of the run.
#include <cstdint>
#include <span>

#include "console/break_handler.hpp"
#include "console/console.hpp"
#include "control/run_end.hpp"
#include "errors/return_stack.hpp"
#include "errors/statement_numbers.hpp"
#include "graphics/screen.hpp"
#include "machine/machine.hpp"

namespace wf {

// Thrown by the break action (and by a normal end) to leave the program; carries how it ended.
// It is no RunTimeError, so no error handler takes it.
struct ProgramEnded {
  RunEnd end;
};

class RunTime final : public BreakHandler {
 public:
  // The run's console lives here: it writes the reports, and this object is its break handler.
  RunTime(Screen& screen, Machine& machine) noexcept
      : screen_(screen), machine_(machine), console_(screen, machine, *this) {}
  RunTime(const RunTime&) = delete;
  RunTime& operator=(const RunTime&) = delete;

  Console& console() noexcept { return console_; }

  // Puts the screen into the start-up text mode and blanks it, clears the run-time state and
  // the tone queue, and clears the screen: cursor at row 1, column 1, the legend line blank.
  void start_up();
  // Integer conversion rounds halves away from zero for the whole run (the numeric library
  // knows no other rule); the current level of the return stack becomes its bottom.
  void program_start_hook() noexcept;

  ReturnStack& return_stack() noexcept { return stack_; }

  // Reports error `code` raised at `position`: a new line, the message, " in line " and the
  // statement number `table` gives for the position, a new line; then the end of the run with
  // its own new line, the screen kept. Without a statement number: " in line " then
  // "Internal Error - No Line Number", a new line, and the end at once (no further new line).
  RunEnd report_and_end(std::uint8_t code, std::uint16_t position,
                        std::span<const StatementEntry> table);

  // A new line, "*Break*", then the end of the run (with its new line), the screen kept.
  // Throws ProgramEnded.
  [[noreturn]] void break_action() override;

  // The operation after the last statement: the end of the run, the start-up text mode back.
  RunEnd end_of_program();

 private:
  RunEnd terminate(RunEnd end, bool final_new_line);

  Screen& screen_;
  Machine& machine_;
  Console console_;
  ReturnStack stack_;
  std::uint8_t start_up_mode_ = video_mode::text_80_colour;
};

}  // namespace wf
