// SPDX-License-Identifier: MIT
#pragma once
// The bytes that turn one picture on the terminal into the next, touching only the cells that
// differ (the cursor's cell counts as differing when the cursor comes or goes).
#include <string>

#include "platform/terminal/terminal_picture.hpp"

namespace wf {

// An empty `before` (or one of another size) redraws every cell. `colour` is the
// select-graphic-rendition text for lit dots and characters ("97" ...). The picture's top left
// cell is at terminal column `left`, row `top` (from 0); its cells are drawn with `cells`.
// Empty when nothing changed.
std::string picture_update(const TerminalPicture& before, const TerminalPicture& after,
                           const std::string& colour, int left = 0, int top = 0,
                           CellSet cells = CellSet::braille);

}  // namespace wf
