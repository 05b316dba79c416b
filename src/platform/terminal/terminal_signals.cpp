// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_signals.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/process/wake_pipe.hpp"

namespace wf::terminal_signals {
namespace {

constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int all_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH, SIGABRT,
                               SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP};
constexpr int most_signals = 65;

std::atomic<int> stop{0};
std::atomic<bool> continued{false};
std::atomic<bool> resized{false};
WakePipe wake_pipe;
bool installed = false;
struct sigaction before[most_signals];  // what each signal had before install
bool caught[most_signals];

// What a fault puts back. Written only while disarmed, so a handler never reads it half made.
std::atomic<bool> armed{false};
termios saved_settings{};
int out_fd = STDOUT_FILENO;
int in_fd = STDIN_FILENO;
bool have_settings = false;
char leave_bytes[256];
std::size_t leave_size = 0;

void on_stop(int sig) noexcept {
  stop = sig;
  wake_pipe.wake();
}

void on_continue(int) noexcept {
  continued = true;
  wake_pipe.wake();
}

void on_resize(int) noexcept {
  resized = true;
  wake_pipe.wake();
}

// Only what is safe in a signal handler: write, tcsetattr, sigaction, raise.
void on_fault(int sig) noexcept {
  if (armed.exchange(false)) {
    for (std::size_t done = 0; done < leave_size;) {
      const ssize_t n = ::write(out_fd, leave_bytes + done, leave_size - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += std::size_t(n);
    }
    if (have_settings) ::tcsetattr(in_fd, TCSANOW, &saved_settings);
  }
  // The signal is blocked while this runs: raised again, it reaches the handler from before
  // (or the default action) as soon as this returns. A real fault would come back anyway.
  ::sigaction(sig, &before[sig], nullptr);
  ::raise(sig);
}

void (*handler_for(int sig))(int) {
  if (sig == SIGCONT) return on_continue;
  if (sig == SIGWINCH) return on_resize;
  if (std::find(std::begin(stop_signals), std::end(stop_signals), sig) != std::end(stop_signals))
    return on_stop;
  return on_fault;
}

void catch_signal(int sig) { set_handler(sig, handler_for(sig)); }

}  // namespace

void install() {
  if (installed) return;
  wake_pipe.open();
  stop = 0;
  continued = false;
  resized = false;
  for (int sig : all_signals) {
    ::sigaction(sig, nullptr, &before[sig]);
    caught[sig] = before[sig].sa_handler != SIG_IGN;
    if (caught[sig]) catch_signal(sig);
  }
  installed = true;
}

void uninstall() {
  if (!installed) return;
  disarm();
  for (int sig : all_signals)
    if (caught[sig]) ::sigaction(sig, &before[sig], nullptr);
  wake_pipe.close();
  installed = false;
}

void arm(int out, int in, const termios* saved, std::string_view leave) {
  disarm();
  out_fd = out;
  in_fd = in;
  have_settings = saved != nullptr;
  if (saved) saved_settings = *saved;
  leave_size = std::min(leave.size(), sizeof leave_bytes);
  std::memcpy(leave_bytes, leave.data(), leave_size);
  armed = true;
}

void disarm() noexcept { armed = false; }

int take_stop() noexcept { return stop.exchange(0); }
bool take_continued() noexcept { return continued.exchange(false); }
bool take_resized() noexcept { return resized.exchange(false); }

int wake_fd() noexcept { return wake_pipe.read_fd(); }

void drain_wake() noexcept { wake_pipe.drain(); }

void stop_by(int sig) {
  raise_by_default(sig);  // stopped here until SIGCONT
  if (installed && caught[sig])
    catch_signal(sig);
  else
    ::sigaction(sig, &before[sig], nullptr);
}

}  // namespace wf::terminal_signals
