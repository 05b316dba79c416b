/*
 * depth_ counts the pending positions and indexes the next free slot, so the newest comes back
 * first; both bounds are tested before entries_ is touched.
 */
#include "control/return_stack.hpp"

#include "control/run_time_error.hpp"

namespace wf {

void ReturnStack::call(std::uint16_t return_position) {
  if (depth_ >= capacity) raise_error(error_code::out_of_memory);
  entries_[std::size_t(depth_++)] = return_position;
}

std::uint16_t ReturnStack::return_from() {
  if (depth_ <= 0) raise_error(error_code::return_without_gosub);
  return entries_[std::size_t(--depth_)];
}

}  // namespace wf
