// SPDX-License-Identifier: MIT
#pragma once
// Whether the X display named by DISPLAY answers a new client, asked before the window system's
// own library connects: a server that is stopped or hung accepts the connection and then never
// replies, and the library would wait for that reply for ever, deaf to the run's signals.
#include <string>

#include "platform/process/run_signals.hpp"
#include "platform/window/interface/window_interface.h"

namespace wf {

enum class DisplayAnswer {
  answers,      // it replied, or there is nothing to ask (no X display, or one the library
                // will itself fail to reach at once and say why)
  silent,       // no reply within the time allowed; `why_not` says so
  interrupted,  // the break key or an ending signal came while waiting
};

// A connection kept open while the window opens (the server then never sees its last client
// leave and resets under the window's own connection); closed when this goes.
class DisplayProbe {
 public:
  DisplayProbe() = default;
  ~DisplayProbe();
  DisplayProbe(const DisplayProbe&) = delete;
  DisplayProbe& operator=(const DisplayProbe&) = delete;

  // Connects to the display of `display` (DISPLAY's form: [host]:number[.screen]) and waits up
  // to `wait_ms` for the reply to the connection set-up.
  DisplayAnswer ask(const std::string& display, int wait_ms, std::string& why_not);

 private:
  int fd_ = -1;
};

inline constexpr int display_answer_ms = int(WF_WINDOW_ANSWER_MS);

}  // namespace wf
