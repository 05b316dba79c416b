// SPDX-License-Identifier: MIT
#pragma once
// A base for the service sets that stand in for the real ones where the statements run on their
// own (the tests, the benchmarks, the fuzz targets, the icons' drawing): the start hook and the
// subroutine calls keep a return stack as the run-time does, with its errors, and the screen
// and console calls do nothing. Each stand-in says how it reads numbers and how the run ends.
#include <cstdint>

#include "errors/return_stack.hpp"
#include "viewer/services.hpp"

namespace wf {

class StandInServices : public ViewerServices {
 public:
  void program_start_hook() override { stack.reset(); }
  void set_key_legend(std::int16_t) override {}
  void clear_screen() override {}
  void select_screen_mode(std::int16_t) override {}
  void set_cursor(std::int16_t, std::int16_t) override {}
  void draw_line(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
  void call_subroutine(std::uint16_t return_position) override { stack.call(return_position); }
  std::uint16_t return_from_subroutine() override { return stack.return_from(); }
  // The calls above do nothing but call and return on it, as a real run's do.
  ReturnStack* return_stack() noexcept override { return &stack; }

  ReturnStack stack;
};

}  // namespace wf
