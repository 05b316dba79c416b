// SPDX-License-Identifier: MIT
#pragma once
// The bytes that turn one picture on the terminal into the next: drawn from the top left,
// touching only the cells that differ.
#include <string>

#include "platform/terminal/terminal_picture.hpp"

namespace wf {

// An empty `before` (or one of another size) redraws every cell. `colour` is the
// select-graphic-rendition text for lit dots and characters ("97" ...). Empty when nothing
// changed.
std::string picture_update(const TerminalPicture& before, const TerminalPicture& after,
                           const std::string& colour);

}  // namespace wf
