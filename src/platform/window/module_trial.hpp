// SPDX-License-Identifier: MIT
#pragma once
// The window module loaded once in a child process before the program loads it: a library it
// needs that is cut short or otherwise broken (one found on LD_LIBRARY_PATH, say) crashes the
// dynamic loader, and it is better the child's than the run's.
#include <string>

namespace wf {

// Loads `loadable` (a path the dynamic loader takes) in a child process that ends at once
// after; empty when the child loaded it or failed with an error the program's own load will
// report, else why the module cannot be loaded (the child ended by a signal, or took longer
// than the display is given to answer).
std::string trial_load(const std::string& loadable, const std::string& module_name);

}  // namespace wf
