// SPDX-License-Identifier: MIT
#include "platform/window/bounded_teardown.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/process/run_signals.hpp"

namespace wf {

void bounded_teardown(int ms, const std::function<void()>& teardown) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread guard([&] {
    std::unique_lock lock(m);
    // The predicate also catches a teardown that finished before this wait began, when the notify
    // had nobody to wake.
    if (!cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done; }))
      run_signals::end_now();
  });
  teardown();
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_one();
  // The guard uses m, cv and done from this stack frame, so it must end before they do.
  guard.join();
}

}  // namespace wf
