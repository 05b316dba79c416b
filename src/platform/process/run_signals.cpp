// SPDX-License-Identifier: MIT
#include "platform/process/run_signals.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/process/wake_pipe.hpp"

namespace wf::run_signals {
namespace {

// The signals that end a process by default and can be caught. SIGINT is the break key; SIGPIPE
// keeps its default (a write to a closed pipe ends the writer, as for any filter).
constexpr int ending_signals[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGSYS};

std::atomic<int> breaks{0};
std::atomic<int> ending{0};
constexpr int not_ending = -1;
std::atomic<int> at_once_status{not_ending};  // set by end_at_once
WakePipe wake_pipe;

void on_interrupt(int) noexcept {
  if (const int status = at_once_status.load(); status != not_ending) ::_exit(status);
  breaks.fetch_add(1);
  wake_pipe.wake();
}

void on_ending(int sig) noexcept {
  if (at_once_status.load() != not_ending) raise_by_default(sig);
  int none = 0;
  ending.compare_exchange_strong(none, sig);
  wake_pipe.wake();
}

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction old {};
  ::sigaction(sig, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;  // ignored by whoever started the run: stays ignored
  set_handler(sig, handler);
}

}  // namespace

void install() {
  if (wake_pipe.read_fd() < 0) wake_pipe.open();
  catch_signal(SIGINT, on_interrupt);
  for (int sig : ending_signals) catch_signal(sig, on_ending);
}

bool take_break() noexcept {
  int n = breaks.load();
  while (n > 0 && !breaks.compare_exchange_weak(n, n - 1)) {
  }
  return n > 0;
}

int ending_signal() noexcept { return ending.load(); }

int wake_fd() noexcept { return wake_pipe.read_fd(); }

void drain_wake() noexcept { wake_pipe.drain(); }

void end_at_once(int status) noexcept { at_once_status.store(status); }

void end_now() {
  if (const int sig = ending.load()) end_by(sig);
  const int status = at_once_status.load();
  ::_exit(status == not_ending ? 1 : status);
}

void end_by(int sig) {
  raise_by_default(sig);
  std::_Exit(128 + sig);  // a signal whose default is to be ignored cannot end us: say so anyway
}

}  // namespace wf::run_signals
