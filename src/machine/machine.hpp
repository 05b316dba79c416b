// SPDX-License-Identifier: MIT
#pragma once
// The three interfaces of one machine, as the program is given them.
#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"

namespace wf {

struct Machine {
  Keyboard& keyboard;
  Speaker& speaker;
  Display& display;
};

}  // namespace wf
