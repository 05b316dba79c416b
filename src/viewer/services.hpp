// SPDX-License-Identifier: MIT
#pragma once
// The service calls by which the viewer's statements reach the rest of the system (screen,
// console, keyboard input and run-time control). The number operations are plain functions of
// the numeric library and need no object. Each call either completes or raises a run-time error.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "errors/return_stack.hpp"
#include "numeric/single.hpp"

namespace wf {

class ViewerServices {
 public:
  virtual ~ViewerServices() = default;

  // The first operation of the sequence: integer conversion rounds halves away from zero, and
  // the current level of the return stack becomes its bottom.
  virtual void program_start_hook() = 0;
  virtual void set_key_legend(std::int16_t mode) = 0;  // 0 hides the function-key legend
  virtual void clear_screen() = 0;
  virtual void select_screen_mode(std::int16_t mode) = 0;
  virtual void set_cursor(std::int16_t row, std::int16_t column) = 0;
  // Returns only once a typed line has given every target a value; stores them in order.
  virtual void read_numbers(std::string_view prompt, std::uint8_t flags,
                            std::span<Single* const> targets) = 0;
  // The line from the first point to the second: the graphics screen's line_from with the
  // first, then its line_to with the second and the colour, as one call.
  virtual void draw_line(std::int16_t from_x, std::int16_t from_y, std::int16_t to_x,
                         std::int16_t to_y, std::int16_t colour) = 0;
  // Lines in order, each as draw_line with its ends (from x, from y, to x, to y) and the colour
  // would draw it, all in one call: the same pixels and the same state after. False, with
  // nothing drawn or changed, where the services cannot promise that no line of them raises an
  // error; the viewer then draws them one by one, each error at its own line.
  using LineEnds = std::array<std::int16_t, 4>;
  virtual bool draw_lines(std::span<const LineEnds> lines, std::int16_t colour) {
    static_cast<void>(lines), static_cast<void>(colour);
    return false;
  }
  // Remembers where to continue after the subroutine; error 7 when there is no room.
  virtual void call_subroutine(std::uint16_t return_position) = 0;
  // The position remembered by the latest pending call; error 3 when none is pending.
  virtual std::uint16_t return_from_subroutine() = 0;
  // The return stack itself, where the two calls above do nothing but call and return on it:
  // the viewer may then draw a picture without making the projection's calls one by one, as
  // they would leave the stack as it was. Null where the calls do more (a service set that
  // watches them), so that every call reaches them.
  virtual ReturnStack* return_stack() noexcept { return nullptr; }
  // The operation after the last statement: ends the run normally; does not come back.
  virtual void end_program() = 0;
};

}  // namespace wf
