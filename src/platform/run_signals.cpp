#include "platform/run_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace wf::run_signals {
namespace {

// The signals that end a process by default and can be caught. SIGINT is the break key; SIGPIPE
// keeps its default (a write to a closed pipe ends the writer, as for any filter).
constexpr int ending_signals[] = {SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGSYS};

std::atomic<int> breaks{0};
std::atomic<int> ending{0};
int wake_read = -1;
int wake_write = -1;

void wake() noexcept {
  int saved_errno = errno;
  if (wake_write >= 0) [[maybe_unused]]
    auto n = ::write(wake_write, "x", 1);
  errno = saved_errno;
}

void on_interrupt(int) noexcept {
  breaks.fetch_add(1);
  wake();
}

void on_ending(int sig) noexcept {
  int none = 0;
  ending.compare_exchange_strong(none, sig);
  wake();
}

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction old {};
  ::sigaction(sig, nullptr, &old);
  if (old.sa_handler == SIG_IGN) return;  // ignored by whoever started the run: stays ignored
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a signal interrupts a wait at once
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void install() {
  if (wake_read < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) wake_read = fds[0], wake_write = fds[1];
  }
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

int wake_fd() noexcept { return wake_read; }

void drain_wake() noexcept {
  char drain[64];
  while (wake_read >= 0 && ::read(wake_read, drain, sizeof drain) > 0) {
  }
}

void end_by(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  std::_Exit(128 + sig);  // a signal whose default is to be ignored cannot end us: say so anyway
}

}  // namespace wf::run_signals
