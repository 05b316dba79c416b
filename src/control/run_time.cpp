// SPDX-License-Identifier: MIT
#include "control/run_time.hpp"

#include "errors/error_messages.hpp"
#include "machine/speaker.hpp"

namespace wf {

void RunTime::start_up() {
  ConsoleState& state = console().state();
  state = ConsoleState{};  // cursor hidden, legend hidden, no break pending
  start_up_mode_ = start_up_screen(screen_, state.cursor);
  if (screen_.monochrome) state.cursor_start_line = 11, state.cursor_stop_line = 12;
  stack_.reset();
  machine_.speaker.silence();  // the tone queue is empty
  clear_screen(screen_, state.cursor);
}

void RunTime::program_start_hook() noexcept { stack_.reset(); }

RunEnd RunTime::report_and_end(std::uint8_t code, std::uint16_t position,
                               std::span<const StatementEntry> table) {
  const std::string_view message = error_message(code);
  const auto number = find_statement_number(table, position);
  const std::string where =
      number ? std::to_string(*number) : std::string("Internal Error - No Line Number");
  TextOutput& out = console().text();
  out.new_line();
  out.print_text(message);
  out.print_text(" in line ");
  out.print_text(where);
  out.new_line();
  RunEnd end;
  end.kind = number ? RunEnd::Kind::error : RunEnd::Kind::no_line_number;
  end.exit_status = number ? 3 : 4;
  end.report = std::string(message) + " in line " + where;
  // Without a line number the run ends at once, without the final new line.
  return terminate(std::move(end), number.has_value());
}

void RunTime::break_action() {
  machine_.display.show(screen_.memory, ShowMoment::before_break);
  console().text().print_text("\r*Break*");
  RunEnd end;
  end.kind = RunEnd::Kind::break_key;
  throw ProgramEnded{terminate(std::move(end), true)};
}

RunEnd RunTime::end_of_program() { return terminate(RunEnd{}, true); }

RunEnd RunTime::terminate(RunEnd end, bool final_new_line) {
  TextOutput& out = console().text();
  if (final_new_line) out.new_line();
  out.set_key_legend(0);
  // After an error or a break the screen keeps its mode, the picture and the message.
  if (end.kind == RunEnd::Kind::normal && screen_.state.adapter_mode != start_up_mode_)
    set_video_mode(screen_, console().state().cursor, start_up_mode_);
  machine_.speaker.silence();
  // The text cursor is shown again in its usual shape.
  ConsoleState& state = console().state();
  state.cursor_visible = 1;
  state.cursor_start_line = screen_.monochrome ? 11 : 6;
  state.cursor_stop_line = screen_.monochrome ? 12 : 7;
  machine_.display.show(screen_.memory, ShowMoment::end);
  return end;
}

}  // namespace wf
