// SPDX-License-Identifier: MIT
#include "platform/keys/key_script_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/process/run_signals.hpp"

namespace wf {
namespace {

std::string shown_name(const std::string& name) {
  return name == "-" ? std::string("- (standard input)") : name;
}

[[noreturn]] void cannot_read(const std::string& name, const std::string& reason) {
  throw KeyScriptError("cannot read the key script " + shown_name(name) + ": " + reason);
}

[[noreturn]] void cannot_type(const std::string& name, const KeyScriptError& e) {
  throw KeyScriptError(key_script_problem(shown_name(name), e));
}

// A wait cut short by a signal of the run: an ending signal ends the reading (no script), the
// break key makes the script that one key.
struct Interrupted {
  std::optional<std::vector<ScriptKey>> script;
};

// After a wait returned EINTR: throws Interrupted for a signal of the run; any other signal
// lets the wait go on.
void check_signals() {
  if (run_signals::ending_signal() != 0) throw Interrupted{std::nullopt};
  if (run_signals::take_break()) throw Interrupted{std::vector<ScriptKey>{{true, {}}}};
}

// Closes the descriptor of a named script on every way out; standard input stays open.
class Source {
 public:
  Source(const std::string& name, bool stdin_closed) {
    if (name == "-") {
      if (stdin_closed) cannot_read(name, "standard input is closed");
      int flags = ::fcntl(0, F_GETFL);
      if (flags < 0) cannot_read(name, std::strerror(errno));
      if ((flags & O_ACCMODE) == O_WRONLY)
        cannot_read(name, "standard input is open for writing only");
      fd_ = 0;
      return;
    }
    // Opening a pipe waits for its writer.
    while ((fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0) {
      if (errno != EINTR) cannot_read(name, std::strerror(errno));
      check_signals();
    }
    owned_ = true;
  }
  ~Source() {
    if (owned_) ::close(fd_);
  }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int fd() const noexcept { return fd_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace

std::optional<std::vector<ScriptKey>> read_key_script(const std::string& name, bool stdin_closed,
                                                      std::size_t limit) try {
  Source source(name, stdin_closed);
  KeyScriptReader reader(limit);
  std::array<char, 1 << 16> piece;
  for (;;) {
    ssize_t n = ::read(source.fd(), piece.data(), piece.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) cannot_read(name, std::strerror(errno));
      check_signals();
      continue;
    }
    try {
      reader.feed({piece.data(), std::size_t(n)});
    } catch (const KeyScriptError& e) {
      cannot_type(name, e);
    }
  }
  try {
    return reader.finish();
  } catch (const KeyScriptError& e) {
    cannot_type(name, e);
  }
} catch (const Interrupted& interrupted) {
  return interrupted.script;
}

}  // namespace wf
