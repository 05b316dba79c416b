// SPDX-License-Identifier: MIT
#pragma once
// The viewer's services on the real screen, console and run-time control of one run.
#include "console/console.hpp"
#include "control/run_time.hpp"
#include "graphics/screen.hpp"
#include "viewer/services.hpp"

namespace wf {

// Borrows the screen, console and run-time control by reference, so they must outlive it; Program
// keeps to this by declaring its screen and run-time control before its services. The end of the
// run leaves through an exception, not a return value.
class RealServices final : public ViewerServices {
 public:
  RealServices(Screen& screen, Console& console, RunTime& run_time) noexcept
      : screen_(screen), console_(console), run_time_(run_time) {}

  void program_start_hook() override;
  void set_key_legend(std::int16_t mode) override;
  void clear_screen() override;
  void select_screen_mode(std::int16_t mode) override;
  void set_cursor(std::int16_t row, std::int16_t column) override;
  void read_numbers(std::string_view prompt, std::uint8_t flags,
                    std::span<Single* const> targets) override;
  void draw_line(std::int16_t from_x, std::int16_t from_y, std::int16_t to_x, std::int16_t to_y,
                 std::int16_t colour) override;
  // False makes FastPicture draw the same lines one by one through draw_line.
  bool draw_lines(std::span<const LineEnds> lines, std::int16_t colour) override;
  void call_subroutine(std::uint16_t return_position) override;
  std::uint16_t return_from_subroutine() override;
  // Never null here, so FastPicture::draw goes on to check the stack's depth before it draws.
  ReturnStack* return_stack() noexcept override;
  [[noreturn]] void end_program() override;

 private:
  Screen& screen_;
  Console& console_;
  RunTime& run_time_;
};

}  // namespace wf
