// SPDX-License-Identifier: MIT
#pragma once
// Turns the run's wake pipe (readable when a signal of the run came) into window events, so
// that the window's event wait ends for a signal as for a key. A thread of its own waits on the
// pipe, empties it and posts one event each time; the run's signal flags say what came.
//
// The same thread gives the display a bounded time once a signal came: the run is ending then,
// and a call into the display (marked by `Busy`) that has not returned within `bound_ms` of the
// signal, or of its own start when later, means a display that no longer answers (a stopped X
// server). `give_up` is then called, once, on this thread: it cuts the display off, so that the
// call returns and the run ends with its outputs written.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/process/wake_pipe.hpp"

namespace wf {

class WakeEvents {
 public:
  // `wake_fd` < 0: there is nothing to watch.
  WakeEvents(int wake_fd, Uint32 event_type, std::uint64_t bound_ms = 0,
             std::function<void()> give_up = {});
  ~WakeEvents();
  WakeEvents(const WakeEvents&) = delete;
  WakeEvents& operator=(const WakeEvents&) = delete;

  // Marks a call into the display for as long as it lives.
  class Busy {
   public:
    explicit Busy(WakeEvents* events) noexcept;
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    WakeEvents* events_;
  };

 private:
  void watch();
  void check_display(std::uint64_t signalled_at);

  int wake_fd_;
  Uint32 event_type_;
  std::uint64_t bound_ms_;
  std::function<void()> give_up_;
  std::atomic<std::uint64_t> busy_since_{0};  // ms on the steady clock; 0 while no call runs
  bool given_up_ = false;                     // the watching thread's own
  WakePipe stop_;                             // ends the watching thread
  std::thread thread_;
};

}  // namespace wf
