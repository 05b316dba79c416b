// SPDX-License-Identifier: MIT
#pragma once
// Taking a window down asks its display: a display that no longer answers (a stopped server,
// one that went away while the window system waits for an event of a window already gone)
// would keep the process for ever, deaf to the signals. The run's outputs are written and its
// status settled by then, so the taking down is given a bounded time and then cut short.
#include <functional>

namespace wf {

// Runs `teardown`; if it has not returned within `ms`, ends the process there as the run ends
// (run_signals::end_now: by the ending signal that came, else with the settled status).
void bounded_teardown(int ms, const std::function<void()>& teardown);

}  // namespace wf
