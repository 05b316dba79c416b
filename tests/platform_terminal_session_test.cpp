// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/keys/keys.hpp"
#include "platform/process/run_signals.hpp"
#include "platform/terminal/terminal.hpp"

namespace wf {
namespace {

using namespace std::chrono_literals;

// The longest the test waits for the child to do what it should: ample for a loaded machine,
// and only ever waited out when the child fails.
constexpr auto patience = 20s;

// A pseudo-terminal whose other side becomes standard input and output of a child process
// that runs `body` and exits with its result; the test types, signals and reads back the
// terminal's settings and what the child wrote.
class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TERM", "xterm", 1);  // a type that places its cursor, whatever ran the tests
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 24;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
  }
  void TearDown() override {
    if (master >= 0) ::close(master);
    ::close(slave);
  }

  // Runs `body` in a child on the terminal; once the child is ready, `outside` acts on it (by
  // default: types `typed`, then sends `signal`). Returns the child's wait status.
  int run(const std::function<int()>& body, const std::string& typed = "", int signal = 0,
          const std::function<void(pid_t)>& outside = {}) {
    int ready[2] = {-1, -1};
    EXPECT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid < 0) {
      // No child (a loaded machine may refuse one): never a signal to pid -1, which would reach
      // every process the test may signal.
      ADD_FAILURE() << "fork failed";
      ::close(ready[0]);
      ::close(ready[1]);
      return -1;
    }
    if (pid == 0) {
      // A process group of its own whose parent is in the same session: a stop signal stops
      // it (one sent to an orphaned group, as a test runner may make ours, is discarded).
      ::setpgid(0, 0);
      ::close(ready[0]);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      ::close(master);
      ::close(slave);
      ready_fd = ready[1];
      run_signals::install();
      ::_exit(body());
    }
    ::close(ready[1]);
    char c;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);  // the child has its terminal in raw mode
    ::close(ready[0]);
    if (outside) {
      outside(pid);
    } else {
      type(typed);
      if (signal) ::kill(pid, signal);
    }
    int status = 0;
    for (pid_t done = 0; done == 0;) {
      done = ::waitpid(pid, &status, WNOHANG);
      if (done == 0) drain(20ms);
    }
    return status;
  }

  void type(const std::string& bytes) {
    if (bytes.empty()) return;
    EXPECT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // What the child writes within `time`, read so that it never blocks on a full terminal;
  // given `until`, no longer than it takes for that to appear.
  std::string drain(std::chrono::milliseconds time, const std::string& until = "") {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + time;
    while (master >= 0 && std::chrono::steady_clock::now() < end) {
      if (!until.empty() && out.find(until) != std::string::npos) break;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        char buf[4096];
        const auto n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
      }
    }
    return out;
  }

  bool restored() {
    termios now{};
    if (::tcgetattr(slave, &now) != 0) return false;
    return now.c_lflag == before.c_lflag && now.c_iflag == before.c_iflag &&
           now.c_oflag == before.c_oflag && now.c_cflag == before.c_cflag &&
           now.c_cc[VMIN] == before.c_cc[VMIN];
  }
  bool raw() {
    termios now{};
    return ::tcgetattr(slave, &now) == 0 && !(now.c_lflag & (ECHO | ICANON | ISIG));
  }

  static void say_ready() { [[maybe_unused]] auto n = ::write(ready_fd, "r", 1); }
  // Waits until the `bytes` the test types are all waiting on standard input (and, when it
  // sends one, its signal has come), so that each of them waits before the first key is read.
  static void wait_for_typing(std::size_t bytes, bool signalled = false) {
    const auto end = std::chrono::steady_clock::now() + patience;
    for (;;) {
      int waiting = 0;
      pollfd wake{run_signals::wake_fd(), POLLIN, 0};
      const bool typed =
          ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && std::size_t(waiting) >= bytes;
      if ((typed && (!signalled || ::poll(&wake, 1, 0) > 0)) ||
          std::chrono::steady_clock::now() > end)
        return;
      std::this_thread::sleep_for(5ms);
    }
  }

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
    KeyEvent want;
  };
  constexpr auto key = KeyEvent::Kind::key;
  const Case cases[] = {
      {"7", {key, *key_for_char('7')}},          {"\x1b[D", {key, *key_for_name("Left")}},
      {"\x1b", {key, *key_for_name("Esc")}},  // alone: known by the pause after it
      {"\x1bx", {key, *alt_key_for_char('x')}},  {"\r", {key, *key_for_name("Enter")}},
      {"\x04", {key, *key_for_name("Ctrl+D")}},  // no end of input in raw mode
      {"\x1a", {key, *key_for_name("Ctrl+Z")}},  // no suspension either: a character
      {"\x03", {KeyEvent::Kind::break_key, {}}},
  };
  for (const auto& c : cases) {
    int status = run(
        [&] {
          Terminal t({});
          if (!raw_now()) return 10;
          say_ready();
          KeyEvent e = t.wait_key();
          return e.kind == c.want.kind && e.key == c.want.key ? 0 : 11;
        },
        c.typed);
    ASSERT_TRUE(WIFEXITED(status)) << testing::PrintToString(c.typed);
    EXPECT_EQ(WEXITSTATUS(status), 0) << testing::PrintToString(c.typed);
    EXPECT_TRUE(restored()) << testing::PrintToString(c.typed);
  }
}

TEST_F(TerminalSession, TheBreakDropsTheKeysWaitingBeforeIt) {
  struct Case {
    const char* name;
    bool typed_break;  // Ctrl+C after the paste, or an outside SIGINT
    bool watch;        // a key script's pause between keys, or the key wait
  };
  for (const Case c : {Case{"Ctrl+C", true, false}, Case{"SIGINT", false, false},
                       Case{"Ctrl+C while watching", true, true}}) {
    const std::string paste = std::string(2255, '1') + (c.typed_break ? "\x03" : "");
    int status = run(
        [&] {
          Terminal t({});
          say_ready();
          wait_for_typing(paste.size(), !c.typed_break);
          // The break is the first key handed out, ahead of every key of the paste.
          std::optional<KeyEvent> e = c.watch ? t.watch(5000) : t.wait_key();
          if (!e || e->kind != KeyEvent::Kind::break_key) return 11;
          return t.watch(0) ? 13 : 0;  // nothing left: the paste is gone
        },
        paste, c.typed_break ? 0 : SIGINT);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
  }
}

// The bell rings for a key dropped from a full keyboard buffer, and for nothing else: keys that
// fit are taken in without a sound.
TEST_F(TerminalSession, KeysThatFitRingNoBell) {
  std::string out;
  run(
      [] {
        Terminal t({});
        say_ready();
        wait_for_typing(2);
        const KeyEvent a = t.wait_key(), b = t.wait_key();
        return a.key == *key_for_char('a') && b.key == *key_for_char('b') ? 0 : 11;
      },
      "", 0,
      [&](pid_t pid) {
        type("ab");
        int child = 0;
        while (::waitpid(pid, &child, WNOHANG) == 0) out += drain(20ms);
        out += drain(20ms);
        ASSERT_TRUE(WIFEXITED(child));
        EXPECT_EQ(WEXITSTATUS(child), 0);
      });
  EXPECT_EQ(out.find('\a'), std::string::npos);
}

TEST_F(TerminalSession, KeysTypedWhileWatchingWaitForTheNextRead) {
  int status = run(
      [] {
        Terminal t({});
        say_ready();
        wait_for_typing(2);
        if (t.watch(50)) return 11;
        KeyEvent e = t.wait_key();
        return e.kind == KeyEvent::Kind::key && e.key == *key_for_char('a') ? 0 : 12;
      },
      "ab");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(TerminalSession, EndingSignalsEndTheRunAtTheKeyReadWithTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
    int status = run(
        [] {
          Terminal t({});
          say_ready();
          if (t.wait_key().kind != KeyEvent::Kind::ended) return 11;
          t.restore();
          run_signals::end_by(run_signals::ending_signal());
        },
        "", sig);
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(restored()) << sig;
  }
}

TEST_F(TerminalSession, SettingsComeBackOnEveryOtherWayOut) {
  struct Way {
    const char* name;
    std::function<int()> body;
    int signal;  // the child dies of it; 0: it exits
  };
  const Way ways[] = {
      {"exception caught above",
       [] {
         try {
           Terminal t({});
           say_ready();
           throw std::runtime_error("out");
         } catch (const std::exception&) {
         }
         return raw_now() ? 12 : 0;
       },
       0},
      {"exception escaping",
       [] {
         Terminal t({});
         say_ready();
         std::terminate();
         return 0;
       },
       SIGABRT},
      {"a fault",
       [] {
         Terminal t({});
         say_ready();
         ::raise(SIGILL);
         return 0;
       },
       SIGILL},
  };
  for (const auto& way : ways) {
    std::string shown;
    int status = run(way.body, "", 0, [&](pid_t) { shown = drain(patience, "\x1b[?25h"); });
    if (way.signal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << way.name;
      EXPECT_EQ(WTERMSIG(status), way.signal) << way.name;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << way.name;
      EXPECT_EQ(WEXITSTATUS(status), 0) << way.name;
    }
    EXPECT_TRUE(restored()) << way.name;
    EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos) << way.name << ": cursor left hidden";
  }
}

TEST_F(TerminalSession, AStopPutsTheTerminalBackAndTheContinueRedrawsInRawMode) {
  int status = run(
      [] {
        Terminal t({});
        t.show(Frame{}, ShowMoment::line_start);
        say_ready();
        KeyEvent e = t.wait_key();
        return e.kind == KeyEvent::Kind::key && e.key == *key_for_name("Enter") ? 0 : 11;
      },
      "", 0,
      [&](pid_t pid) {
        drain(100ms);
        ::kill(pid, SIGTSTP);
        int st = 0;
        const auto end = std::chrono::steady_clock::now() + patience;
        while (::waitpid(pid, &st, WUNTRACED | WNOHANG) != pid &&
               std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(10ms);
        if (!WIFSTOPPED(st)) ::kill(pid, SIGKILL);
        ASSERT_TRUE(WIFSTOPPED(st)) << "not stopped by SIGTSTP";
        EXPECT_TRUE(restored());
        EXPECT_NE(drain(patience, "\x1b[?25h").find("\x1b[?25h"), std::string::npos);
        ::kill(pid, SIGCONT);
        // Raw mode comes back before the redraw is written.
        std::string after = drain(patience, "\x1b[2J");
        EXPECT_TRUE(raw());
        EXPECT_NE(after.find("\x1b[2J"), std::string::npos) << "no full redraw";
        type("\r");
      });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(restored());
}

// Pictures that differ all over, so that each takes many writes to show.
Frame busy_frame(int n) {
  Frame f{};
  std::uint32_t x = 2463534242u + std::uint32_t(n);
  for (auto& byte : f) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    byte = std::uint8_t(x);
  }
  return f;
}

TEST_F(TerminalSession, ANonBlockingTerminalThatStallsGetsEveryPictureWhole) {
  winsize ws{};
  ws.ws_col = 320;
  ws.ws_row = 100;
  ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &ws), 0);
  const auto shows_pictures = [](bool non_blocking) {
    return [non_blocking] {
      if (non_blocking)
        ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
      Terminal t({});
      say_ready();
      for (int n = 0; n < 40; ++n) t.show(busy_frame(n), ShowMoment::line_start);
      t.restore();
      return 0;
    };
  };
  std::string shown[2];
  for (bool stall : {false, true}) {
    int status = run(shows_pictures(stall), "", 0, [&](pid_t pid) {
      if (stall) {
        // The reader stalls once the terminal is full, for a while, as a busy one does.
        const auto end = std::chrono::steady_clock::now() + patience;
        for (int waiting = 0; waiting < 4000 && std::chrono::steady_clock::now() < end;)
          if (::ioctl(master, FIONREAD, &waiting) != 0) break;
        std::this_thread::sleep_for(300ms);
      }
      (void)pid;
      shown[stall] = drain(patience, "\x1b[?25h");  // the terminal given back at the end
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_GT(shown[0].size(), 40u * 100 * 320);
  EXPECT_EQ(shown[1].size(), shown[0].size());
  EXPECT_TRUE(shown[1] == shown[0]) << "the stalled run's terminal shows another picture";
  ::fcntl(slave, F_SETFL, ::fcntl(slave, F_GETFL) & ~O_NONBLOCK);
}

// Keys typed but never read are dropped when the run gives the terminal back, so that they do
// not reach the shell as a command line.
TEST_F(TerminalSession, KeysLeftUnreadAreDroppedWhenTheTerminalIsGivenBack) {
  int status = run(
      [] {
        {
          Terminal t({});
          say_ready();
          wait_for_typing(3);
        }
        // Raw again, so that whatever is still waiting counts, whole lines or not.
        termios raw{};
        ::tcgetattr(STDIN_FILENO, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        int waiting = -1;
        return ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0 ? 0 : 11;
      },
      "ls\r");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What the shell writes next starts on a line of its own below the picture: on the hint line's
// row, erased, or where the picture is as tall as the terminal, on its last row, the picture
// drawn again a row shorter so that none of it scrolls away.
TEST_F(TerminalSession, TheTerminalIsGivenBackOnTheLineBelowThePicture) {
  struct Case {
    unsigned short columns, rows;
    const char* leaving;  // what the terminal gets last
  };
  // A terminal that reports no rows or no columns (as a serial line may) is taken as 80 x 24.
  for (const Case c : {Case{80, 24, "\x1b[0m\x1b[24;1H\x1b[2K\x1b[?25h"},
                       Case{320, 100, "\x1b[0m\x1b[100;1H\x1b[2K\x1b[?25h"},
                       Case{80, 0, "\x1b[0m\x1b[24;1H\x1b[2K\x1b[?25h"},
                       Case{0, 100, "\x1b[0m\x1b[24;1H\x1b[2K\x1b[?25h"},
                       Case{0, 0, "\x1b[0m\x1b[24;1H\x1b[2K\x1b[?25h"}}) {
    winsize ws{};
    ws.ws_col = c.columns;
    ws.ws_row = c.rows;
    ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &ws), 0);
    std::string shown;
    int status = run(
        [] {
          Terminal t({});
          say_ready();  // before the picture, which may fill the terminal until it is read
          t.show(Frame{}, ShowMoment::line_start);
          t.restore();
          return 0;
        },
        "", 0, [&](pid_t) { shown = drain(patience, "\x1b[?25h"); });
    ASSERT_TRUE(WIFEXITED(status)) << c.rows;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.rows;
    const std::string leaving = c.leaving;
    ASSERT_GE(shown.size(), leaving.size()) << c.rows;
    EXPECT_EQ(shown.substr(shown.size() - leaving.size()), leaving) << c.rows;
  }
}

TEST_F(TerminalSession, AHangUpOfTheTerminalEndsTheInput) {
  int status = run(
      [] {
        Terminal t({});
        say_ready();
        return t.wait_key().kind == KeyEvent::Kind::ended ? 0 : 11;
      },
      "", 0,
      [&](pid_t) {
        ::close(master);
        master = -1;
      });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// A huge terminal has only the rows the picture uses blanked when the picture is drawn again,
// not each of its rows.
TEST_F(TerminalSession, AHugeTerminalHasOnlyThePicturesRowsBlanked) {
  winsize ws{};
  ws.ws_col = 65535;
  ws.ws_row = 65535;
  ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &ws), 0);
  std::string shown;
  int status = run(
      [] {
        Terminal t({});
        say_ready();
        t.show(Frame{}, ShowMoment::line_start);
        winsize smaller{};
        smaller.ws_col = 65535;
        smaller.ws_row = 65000;
        ::ioctl(STDOUT_FILENO, TIOCSWINSZ, &smaller);
        ::raise(SIGWINCH);  // drawn again, to the new size
        t.show(Frame{}, ShowMoment::line_start);
        t.restore();
        return 0;
      },
      "", 0, [&](pid_t) { shown = drain(patience, "\x1b[?25h"); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::size_t blanked = 0;
  for (std::size_t at = 0; (at = shown.find("\x1b[2K", at)) != std::string::npos; at += 4)
    ++blanked;
  EXPECT_GE(blanked, 100u);  // the picture's rows, as they were and as they are
  EXPECT_LE(blanked, 2u * 100u + 1u);
}

}  // namespace
}  // namespace wf
