// SPDX-License-Identifier: MIT
#pragma once
// The signals the terminal handles itself, beside the run's own (platform/run_signals.hpp):
// job control, resizes, and the faults.
// - SIGTSTP, SIGTTIN, SIGTTOU and SIGCONT are recorded and acted on by the terminal's key wait
//   and display (put the terminal back and stop; raw mode and a full redraw once continued).
// - SIGWINCH is recorded: the next redraw fits the new size.
// - The faults (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP) cannot wait for a key read:
//   their handler puts the terminal back at once and then lets the signal take its course (the
//   handler that was there before, or the default).
// A signal ignored when the terminal opened (a shell without job control) stays ignored.
#include <termios.h>

#include <string_view>

namespace wf::terminal_signals {

void install();
void uninstall();

// What a fault puts back: the bytes `leave` to `out` (its first 256), then the settings `saved` of
// `in` (nullptr: none). Called again whenever they change; `disarm` ends it.
void arm(int out, int in, const termios* saved, std::string_view leave);
void disarm() noexcept;

// The job-control signal that came since the last call (SIGTSTP, SIGTTIN, SIGTTOU), 0 if none.
int take_stop() noexcept;
bool take_continued() noexcept;
bool take_resized() noexcept;

// Readable once any of the recorded signals came, until `drain_wake`.
int wake_fd() noexcept;
void drain_wake() noexcept;

// Stops the process by `sig` as its default action does; returns once it is continued, with
// the terminal's handler back in place.
void stop_by(int sig);

}  // namespace wf::terminal_signals
