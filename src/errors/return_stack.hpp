// SPDX-License-Identifier: MIT
#pragma once
// The pending return points of subroutine calls, newest on top, room for 190.
#include <array>
#include <cstdint>

#include "errors/run_time_error.hpp"

namespace wf {

class ReturnStack {
 public:
  static constexpr int capacity = 190;

  // Remembers the position to continue at after the call; error 7 when the stack is full.
  void call(std::uint16_t return_position) {
    if (depth_ >= capacity) raise_error(error_code::out_of_memory);
    entries_[std::size_t(depth_++)] = return_position;
  }
  // The newest remembered position, taken off the stack; error 3 when none is pending.
  std::uint16_t return_from() {
    if (depth_ <= 0) raise_error(error_code::return_without_gosub);
    return entries_[std::size_t(--depth_)];
  }
  int depth() const noexcept { return depth_; }
  // Records the current level as the bottom: no return point pending.
  void reset() noexcept { depth_ = 0; }

 private:
  std::array<std::uint16_t, capacity> entries_{};
  std::int16_t depth_ = 0;
};

}  // namespace wf
