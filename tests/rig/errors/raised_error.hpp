// SPDX-License-Identifier: MIT
#pragma once
// What a test asks of an action that may raise a run-time error.
#include <functional>

#include "errors/run_time_error.hpp"

namespace wf::testing {

// The code of the run-time error that `action` raises, or -1 when it raises none.
inline int error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error.code();
  }
  return -1;
}

}  // namespace wf::testing
