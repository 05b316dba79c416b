// SPDX-License-Identifier: MIT
#pragma once
// Writing every byte to a descriptor, one rule for the program's outputs and the terminal.
#include <cstdint>
#include <span>

namespace wf {

// Writes all of `bytes` to `fd`: 0 when written, else the errno of the failure (EIO for a write
// that took nothing). A write cut short by a signal is tried again, unless an ending signal has
// come: then the writing stops (with EINTR, or EAGAIN for a descriptor that could not take more),
// so that a run asked to end does not hang on a reader that has stopped reading. A descriptor left
// non-blocking (another program on it may leave it so) is waited for until it takes the bytes,
// since an output or a picture in part would stay wrong; an ending signal cuts that wait short too,
// and a descriptor that is gone (hung up, closed) takes nothing more.
int write_all(int fd, std::span<const std::uint8_t> bytes) noexcept;

}  // namespace wf
