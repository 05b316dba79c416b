// SPDX-License-Identifier: MIT
#include "program/real_services.hpp"

namespace wf {

// Passes the viewer's requests on to the screen, the console and the run-time control, and keeps
// no state of its own: the cursor and the return stack live in those objects, so what one call
// changes there the next one finds.
void RealServices::program_start_hook() { run_time_.program_start_hook(); }

void RealServices::set_key_legend(std::int16_t mode) { console_.text().set_key_legend(mode); }

void RealServices::clear_screen() { wf::clear_screen(screen_, console_.state().cursor); }

void RealServices::select_screen_mode(std::int16_t mode) {
  wf::select_screen_mode(screen_, console_.state().cursor, mode);
}

void RealServices::set_cursor(std::int16_t row, std::int16_t column) {
  console_.text().set_cursor(row, column);
}

void RealServices::read_numbers(std::string_view prompt, std::uint8_t flags,
                                std::span<Single* const> targets) {
  std::vector<Single> values = console_.numbers().read_numbers(prompt, flags, targets.size());
  // Targets are written only after the whole read has returned, so a read that throws leaves them
  // untouched; the shorter of the two lengths bounds the copy.
  for (std::size_t i = 0; i < targets.size() && i < values.size(); ++i) *targets[i] = values[i];
}

void RealServices::draw_line(std::int16_t from_x, std::int16_t from_y, std::int16_t to_x,
                             std::int16_t to_y, std::int16_t colour) {
  wf::line_from(screen_, from_x, from_y);
  wf::line_to(screen_, to_x, to_y, colour);
}

bool RealServices::draw_lines(std::span<const LineEnds> lines, std::int16_t colour) {
  return wf::draw_lines(screen_, lines, colour);
}

void RealServices::call_subroutine(std::uint16_t return_position) {
  run_time_.return_stack().call(return_position);
}

std::uint16_t RealServices::return_from_subroutine() {
  return run_time_.return_stack().return_from();
}

ReturnStack* RealServices::return_stack() noexcept { return &run_time_.return_stack(); }

// end_of_program() runs first, and its result travels in the exception to Program::run, which
// returns it as the run's end.
void RealServices::end_program() { throw ProgramEnded{run_time_.end_of_program()}; }

}  // namespace wf
