// SPDX-License-Identifier: MIT
#include "platform/window/module_trial.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/process/run_signals.hpp"
#include "platform/window/display_probe.hpp"

namespace wf {
namespace {

constexpr int took_too_long = -1, interrupted = -2;
// The child's exit statuses: loaded, or an error the dynamic loader reports (the program's own
// load then says it). Any other end (a signal, or a sanitizer's report of one) is damage.
constexpr int child_loaded = 0, child_load_failed = 3;

// Waits for the child `pid` to end (its end of `done_fd` closes): its status, else
// `took_too_long` or `interrupted` (an ending signal of the run came), the child then ended.
int reap(pid_t pid, int done_fd) {
  using clock = std::chrono::steady_clock;
  const auto until = clock::now() + std::chrono::milliseconds(display_answer_ms);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - clock::now()).count();
    pollfd p{done_fd, POLLIN, 0};
    const int ready = left > 0 ? ::poll(&p, 1, int(left)) : 0;
    if (ready < 0 && errno == EINTR && run_signals::ending_signal() == 0) continue;
    if (ready <= 0) ::kill(pid, SIGKILL);  // the child is ours and not yet waited for
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (ready > 0) return status;
    return ready < 0 ? interrupted : took_too_long;
  }
}

}  // namespace

std::string trial_load(const std::string& loadable, const std::string& module_name) {
  int done[2];
  if (::pipe2(done, O_CLOEXEC) != 0) return "";  // no trial: the load itself is still made
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(done[0]);
    _exit(::dlopen(loadable.c_str(), RTLD_NOW | RTLD_LOCAL) ? child_loaded : child_load_failed);
  }
  ::close(done[1]);
  if (pid < 0) {
    ::close(done[0]);
    return "";
  }
  const int status = reap(pid, done[0]);
  ::close(done[0]);
  if (status == interrupted) return "loading the window module was interrupted";
  if (status == took_too_long)
    return "the window module " + module_name + " took more than " +
           std::to_string(display_answer_ms / 1000) + " s to load";
  if (WIFEXITED(status) &&
      (WEXITSTATUS(status) == child_loaded || WEXITSTATUS(status) == child_load_failed))
    return "";
  const std::string end = WIFSIGNALED(status)
                              ? std::string(::strsignal(WTERMSIG(status)))
                              : "exit status " + std::to_string(WEXITSTATUS(status));
  return "the window module " + module_name + ", or a library it needs, is damaged: loading it " +
         "ended by " + end;
}

}  // namespace wf
