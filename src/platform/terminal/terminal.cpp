#include "platform/terminal/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

namespace wf {
namespace {

// What the signal handlers must reach: the terminal settings to put back, the break and resize
// flags, and the pipe that wakes the key wait.
struct SignalShared {
  termios saved{};
  std::atomic<bool> raw{false};
  std::atomic<bool> active{false};
  std::atomic<bool> break_pressed{false};
  std::atomic<bool> resized{false};
  int wake_read = -1;
  int wake_write = -1;
  struct sigaction old_int {
  }, old_term{}, old_hup{}, old_winch{};
  std::terminate_handler old_terminate = nullptr;
};
SignalShared shared;

constexpr char leave_sequence[] = "\x1b[0m\x1b[?25h";

void write_all(const char* data, std::size_t size) noexcept {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= std::size_t(n);
  }
}

void write_all(const std::string& s) noexcept { write_all(s.data(), s.size()); }

// Safe inside a signal handler: only tcsetattr and write. `new_line`: what follows starts on a
// line of its own.
void put_terminal_back(bool new_line) noexcept {
  if (!shared.active.exchange(false)) return;
  if (shared.raw.exchange(false)) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &shared.saved);
  write_all(leave_sequence, sizeof leave_sequence - 1);
  if (new_line) write_all("\r\n", 2);
}

void wake() noexcept {
  int saved_errno = errno;
  if (shared.wake_write >= 0) [[maybe_unused]]
    auto n = ::write(shared.wake_write, "x", 1);
  errno = saved_errno;
}

// Empties the wake pipe: the flags the signals set say what happened.
void drain_wake() noexcept {
  char drain[64];
  while (::read(shared.wake_read, drain, sizeof drain) > 0) {
  }
}

void on_interrupt(int) noexcept {
  shared.break_pressed = true;
  wake();
}

void on_resize(int) noexcept {
  shared.resized = true;
  wake();
}

void on_ending_signal(int sig) noexcept {
  put_terminal_back(true);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_terminate() {
  put_terminal_back(true);
  if (shared.old_terminate) shared.old_terminate();
  std::abort();
}

void install(int sig, void (*handler)(int), struct sigaction& old) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a signal interrupts poll at once
  ::sigaction(sig, &sa, &old);
}

void terminal_size(int& columns, int& rows) {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns = ws.ws_col;
    rows = ws.ws_row;
  }
}

}  // namespace

bool on_terminal() noexcept { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::string terminal_colour(const std::string& name) {
  if (name == "green") return "92";
  if (name == "amber") return "38;5;214";
  return "97";
}

Terminal::Terminal(std::string colour, bool read_keys)
    : colour_(std::move(colour)), read_keys_(read_keys) {
  if (!::isatty(STDOUT_FILENO)) throw std::runtime_error("standard output is not a terminal");
  if (read_keys_ && !::isatty(STDIN_FILENO))
    throw std::runtime_error("standard input is not a terminal");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(std::strerror(errno));
  shared.wake_read = fds[0];
  shared.wake_write = fds[1];
  shared.break_pressed = false;
  shared.resized = false;

  if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &shared.saved) == 0) {
    termios raw = shared.saved;
    // No echo, no line buffering, no signals from Ctrl+C or Ctrl+Z, no flow control, no CR/LF
    // translation: every key arrives as its bytes.
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0) shared.raw = true;
  }
  shared.active = true;
  install(SIGINT, on_interrupt, shared.old_int);
  install(SIGWINCH, on_resize, shared.old_winch);
  install(SIGTERM, on_ending_signal, shared.old_term);
  install(SIGHUP, on_ending_signal, shared.old_hup);
  shared.old_terminate = std::set_terminate(on_terminate);

  terminal_size(terminal_columns_, terminal_rows_);
  layout_ = braille_layout(terminal_columns_, terminal_rows_);
  write_all("\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
}

Terminal::~Terminal() { restore(); }

void Terminal::restore() {
  if (restored_) return;
  restored_ = true;
  // What follows starts on the line below the picture, in place of the hint line if there is
  // one; a terminal just as tall as the picture gives its last line. Nothing scrolls the
  // picture away.
  int below = std::min(layout_.rows + 1, terminal_rows_);
  write_all("\x1b[0m\x1b[" + std::to_string(below) + ";1H");
  if (below > layout_.rows) write_all("\x1b[2K");
  put_terminal_back(false);
  ::sigaction(SIGINT, &shared.old_int, nullptr);
  ::sigaction(SIGWINCH, &shared.old_winch, nullptr);
  ::sigaction(SIGTERM, &shared.old_term, nullptr);
  ::sigaction(SIGHUP, &shared.old_hup, nullptr);
  std::set_terminate(shared.old_terminate);
  ::close(shared.wake_read);
  ::close(shared.wake_write);
  shared.wake_read = shared.wake_write = -1;
}

void Terminal::redraw_all() {
  terminal_size(terminal_columns_, terminal_rows_);
  layout_ = braille_layout(terminal_columns_, terminal_rows_);
  shown_ = {};
  write_all("\x1b[0m\x1b[H\x1b[2J");
  draw(last_);
}

void Terminal::draw(const Frame& frame) {
  bool first = shown_.columns == 0;
  BrailleGrid grid = braille_grid(frame, layout_.columns, layout_.rows);
  write_all(braille_update(shown_, grid, colour_));
  shown_ = std::move(grid);
  if (first && layout_.reduced) {
    std::string hint = "Reduced to fit: a terminal of " + std::to_string(braille_full_columns) +
                       " x " + std::to_string(braille_full_rows) +
                       " characters or more shows the screen at full size.";
    if (int(hint.size()) > terminal_columns_) hint.resize(std::size_t(terminal_columns_));
    write_all("\x1b[" + std::to_string(layout_.rows + 1) + ";1H\x1b[0m" + hint);
  }
}

void Terminal::show(const Frame& frame, ShowMoment) {
  if (restored_) return;
  last_ = frame;
  if (shared.resized.exchange(false))
    redraw_all();
  else
    draw(frame);
}

KeyEvent Terminal::wait_key() {
  for (;;) {
    if (decoder_.has_key()) return {KeyEvent::Kind::key, decoder_.take_key()};
    if (shared.break_pressed.exchange(false)) return {KeyEvent::Kind::break_key, {}};
    if (shared.resized.exchange(false)) redraw_all();
    if (!read_keys_) {
      // Keys come from elsewhere: only an outside interrupt can arrive here.
      pollfd p{shared.wake_read, POLLIN, 0};
      ::poll(&p, 1, -1);
      drain_wake();
      continue;
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {shared.wake_read, POLLIN, 0}};
    int r = ::poll(fds, 2, decoder_.pending() ? 50 : -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return {KeyEvent::Kind::ended, {}};
    }
    if (r == 0) {
      decoder_.timeout();
      continue;
    }
    if (fds[1].revents) drain_wake();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      unsigned char buf[256];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return {KeyEvent::Kind::ended, {}};
      for (ssize_t i = 0; i < n; ++i) decoder_.feed(buf[i]);
    }
  }
}

void TerminalBell::start_tone(unsigned, unsigned ticks) {
  auto now = std::chrono::steady_clock::now();
  write_all("\a", 1);
  end_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(ticks * tone_tick_seconds));
}

void TerminalBell::wait_tone_end() { std::this_thread::sleep_until(end_); }

void TerminalBell::silence() { end_ = {}; }

}  // namespace wf
