// SPDX-License-Identifier: MIT
#pragma once
// Standard input, output and error as the run found them. A descriptor among 0 to 2 that is not
// open gets /dev/null, so that no file the run opens later (an X connection, an image) takes its
// number and receives text meant for the stream; the run still knows which were closed, so that
// writing to a closed standard output is a failure and reading a script from a closed standard
// input is refused.
#include <array>

namespace wf {

struct StandardStreams {
  std::array<bool, 3> closed{};  // standard input, output, error
};

// Once, first thing in main.
StandardStreams open_standard_streams() noexcept;

}  // namespace wf
