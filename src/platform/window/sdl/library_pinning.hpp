// SPDX-License-Identifier: MIT
#pragma once
// The display and sound libraries loaded so far (by SDL, and by them in turn, such as the
// graphics driver) stay loaded until the process ends, where SDL's end would unload some of
// them: memory they keep to the end is then still traced to them by leak checkers.
namespace wf {

void pin_loaded_libraries();

}  // namespace wf
