#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/keys.hpp"
#include "platform/terminal/terminal.hpp"

namespace wf {
namespace {

// A pseudo-terminal whose other side becomes standard input and output of a child process
// that runs `body` and exits with its result; the test reads back the terminal's settings.
class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 24;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
  }
  void TearDown() override {
    ::close(master);
    ::close(slave);
  }

  // Runs `body` in a child on the terminal, writing `typed` to it once the child is waiting;
  // returns the child's wait status.
  int run(const std::function<int()>& body, const std::string& typed = "", int signal = 0) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      ready_fd = ready[1];
      ::_exit(body());
    }
    ::close(ready[1]);
    char c;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);  // the child has its terminal in raw mode
    ::close(ready[0]);
    if (!typed.empty()) {
      EXPECT_EQ(::write(master, typed.data(), typed.size()), ssize_t(typed.size()));
    }
    if (signal) ::kill(pid, signal);
    int status = 0;
    // Drain what the child writes, so that it never blocks on a full terminal.
    for (;;) {
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[4096];
        [[maybe_unused]] auto n = ::read(master, buf, sizeof buf);
      }
    }
    return status;
  }

  bool restored() {
    termios now{};
    if (::tcgetattr(slave, &now) != 0) return false;
    return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag &&
           now.c_oflag == before.c_oflag && now.c_cflag == before.c_cflag &&
           now.c_cc[VMIN] == before.c_cc[VMIN];
  }

  static void say_ready() { [[maybe_unused]] auto n = ::write(ready_fd, "r", 1); }

  static inline int ready_fd = -1;
  int master = -1, slave = -1;
  termios before{};
};

// Whether the terminal on standard input has echo and line editing off.
bool raw_now() {
  termios t{};
  return ::tcgetattr(STDIN_FILENO, &t) == 0 && !(t.c_lflag & (ECHO | ICANON | ISIG));
}

TEST_F(TerminalSession, KeysComeThroughRawModeAndTheSettingsComeBack) {
  struct Case {
    const char* typed;
    KeyPair want;
  };
  const Case cases[] = {
      {"7", *key_for_char('7')},         {"\x1b[D", *key_for_name("Left")},
      {"\x1b", *key_for_name("Esc")},  // alone: known by the pause after it
      {"\x03", *key_for_name("Ctrl+C")}, {"\r", *key_for_name("Enter")},
      {"\x04", *key_for_name("Ctrl+D")},  // no end of input in raw mode
      {"\x1a", *key_for_name("Ctrl+Z")},  // no suspension either
  };
  for (const auto& c : cases) {
    int status = run(
        [&] {
          Terminal t("97", true);
          if (!raw_now()) return 10;
          say_ready();
          KeyEvent e = t.wait_key();
          return e.kind == KeyEvent::Kind::key && e.key == c.want ? 0 : 11;
        },
        c.typed);
    ASSERT_TRUE(WIFEXITED(status)) << testing::PrintToString(c.typed);
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing::PrintToString(c.typed);
    EXPECT_TRUE(restored()) << testing::PrintToString(c.typed);
  }
}

TEST_F(TerminalSession, AnInterruptFromOutsideIsTheBreakKey) {
  int status = run(
      [] {
        Terminal t("97", true);
        say_ready();
        return t.wait_key().kind == KeyEvent::Kind::break_key ? 0 : 11;
      },
      "", SIGINT);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(restored());
}

TEST_F(TerminalSession, SettingsComeBackOnEveryWayOut) {
  struct Way {
    const char* name;
    std::function<int()> body;
    int signal;  // the child dies of it; 0: it exits
  };
  const Way ways[] = {
      {"exception caught above",
       [] {
         try {
           Terminal t("97", true);
           say_ready();
           throw std::runtime_error("out");
         } catch (const std::exception&) {
         }
         return raw_now() ? 12 : 0;
       },
       0},
      {"exception escaping",
       [] {
         Terminal t("97", true);
         say_ready();
         std::terminate();
         return 0;
       },
       SIGABRT},
      {"SIGTERM",
       [] {
         Terminal t("97", true);
         say_ready();
         ::raise(SIGTERM);
         return 13;
       },
       SIGTERM},
      {"SIGHUP",
       [] {
         Terminal t("97", true);
         say_ready();
         ::raise(SIGHUP);
         return 13;
       },
       SIGHUP},
  };
  for (const auto& way : ways) {
    int status = run(way.body);
    if (way.signal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << way.name;
      EXPECT_EQ(WTERMSIG(status), way.signal) << way.name;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << way.name;
      EXPECT_EQ(WEXITSTATUS(status), 0) << way.name;
    }
    EXPECT_TRUE(restored()) << way.name;
  }
}

}  // namespace
}  // namespace wf
