// SPDX-License-Identifier: MIT
#pragma once
// Turns the run's wake pipe (readable when a signal of the run came) into window events, so
// that the window's event wait ends for a signal as for a key. A thread of its own waits on the
// pipe, empties it and posts one event each time; the run's signal flags say what came.
#include <SDL.h>

#include <thread>

#include "platform/process/wake_pipe.hpp"

namespace wf {

class WakeEvents {
 public:
  // `wake_fd` < 0: there is nothing to watch.
  WakeEvents(int wake_fd, Uint32 event_type);
  ~WakeEvents();
  WakeEvents(const WakeEvents&) = delete;
  WakeEvents& operator=(const WakeEvents&) = delete;

 private:
  void watch();

  int wake_fd_;
  Uint32 event_type_;
  WakePipe stop_;  // ends the watching thread
  std::thread thread_;
};

}  // namespace wf
