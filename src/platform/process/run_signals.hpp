// SPDX-License-Identifier: MIT
#pragma once
// The signals of a run, one rule for every back end. SIGINT presses the break key. Every other
// signal that ends a process by default (and that was not ignored when the run started, as under
// nohup) ends the run at the next key read; once the program has put the terminal back and written
// its outputs, it ends by that same signal, so the exit status and any core dump stay as usual.
// A back end's key wait wakes when any of them comes: it polls `wake_fd()`.
#include <csignal>

namespace wf::run_signals {

// Installs the handlers; once, at the start of the run, before any back end opens.
void install();

// Whether SIGINT came since the last call (the break key, once per signal).
bool take_break() noexcept;

// The ending signal that came, 0 while none has.
int ending_signal() noexcept;

// Readable from the moment a signal of the run came until `drain_wake` empties it; -1 before
// `install`.
int wake_fd() noexcept;
void drain_wake() noexcept;

// The run is over but for taking its back ends down (its outputs written, its exit status
// `status` settled): from now on an ending signal ends the process at once by that signal, and
// SIGINT at once with `status`, however long the taking down would still take.
void end_at_once(int status) noexcept;

// Ends the process now as the run ends: by the ending signal that came, else with the status
// given to end_at_once (1 when none was). Safe from any thread.
[[noreturn]] void end_now();

// The default action back for `sig`, the signal unblocked and raised: the process ends by it.
[[noreturn]] void end_by(int sig);

}  // namespace wf::run_signals
