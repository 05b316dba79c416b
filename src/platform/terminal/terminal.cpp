// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "graphics/screen.hpp"
#include "platform/process/run_signals.hpp"
#include "platform/process/write_all.hpp"
#include "platform/terminal/picture_update.hpp"
#include "platform/terminal/terminal_signals.hpp"

namespace wf {
namespace {

// How long a lone Escape waits for the rest of a key's sequence.
constexpr int escape_wait_ms = 50;
// What one take-in reads at most before the next key is handed out (the rest waits its turn).
constexpr std::size_t most_bytes_taken_in = std::size_t(1) << 20;
constexpr std::uint8_t ctrl_c = 0x03;
// Plain colours, the cursor home, the whole terminal blank.
constexpr std::string_view clear_all = "\x1b[0m\x1b[H\x1b[2J";

// Rings the terminal's bell. A bell that cannot be rung is no loss: the picture's own writes
// find out whether the terminal is gone.
void ring_bell(int fd) noexcept {
  constexpr std::uint8_t bell = '\a';
  (void)write_all(fd, {&bell, 1});
}

std::string move_to(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Milliseconds from now until `t`; 0 or less once it has passed.
long long ms_until(std::chrono::steady_clock::time_point t) noexcept {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t - std::chrono::steady_clock::now())
      .count();
}

// Whether the run is the terminal's foreground job (or the terminal has no job control).
bool in_foreground(int fd) noexcept {
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground < 0 || foreground == ::getpgrp();
}

}  // namespace

bool on_terminal() noexcept {
  return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO) &&
         terminal_type_problem(std::getenv("TERM")).empty();
}

Terminal::Terminal(TerminalOptions options)
    : options_(std::move(options)), cells_(options_.cells.value_or(locale_cell_set())) {
  if (const std::string problem = terminal_type_problem(std::getenv("TERM")); !problem.empty())
    throw std::runtime_error(problem);
  if (!::isatty(STDOUT_FILENO)) {
    // Standard output is a file or a pipe, kept for the run's own output (--text): the picture
    // goes to the controlling terminal, and the keys come from there too.
    own_fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (own_fd_ < 0 || !::isatty(own_fd_)) {
      if (own_fd_ >= 0) ::close(own_fd_);
      own_fd_ = -1;
      throw std::runtime_error(
          "standard output is not a terminal, and there is no controlling terminal");
    }
    in_ = out_ = own_fd_;
  } else if (options_.read_keys && !::isatty(STDIN_FILENO)) {
    throw std::runtime_error("standard input is not a terminal");
  }
  have_settings_ = ::isatty(in_) && ::tcgetattr(in_, &saved_) == 0;
  terminal_signals::install();
  enter_raw_mode();
  fit_to_terminal();
}

Terminal::~Terminal() {
  restore();
  if (own_fd_ >= 0) ::close(own_fd_);
}

void Terminal::send(std::string_view bytes) noexcept {
  if (output_lost_) return;
  const int error =
      write_all(out_, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  // Cut short by an ending signal: the run is ending anyway. Any other failure: the terminal is
  // gone (hung up, closed), and the run ends as at a hang-up.
  if (error != 0 && error != EINTR && error != EAGAIN) output_lost_ = input_ended_ = true;
}

void Terminal::enter_raw_mode() {
  if (have_settings_) {
    termios raw = saved_;
    // No echo, no line buffering, no signals from Ctrl+C or Ctrl+Z, no flow control, no CR/LF
    // translation: every key arrives as its bytes.
    raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(in_, TCSADRAIN, &raw);
  }
  send("\x1b[?25l" + std::string(clear_all));  // the cursor hidden as well
}

std::string Terminal::leave_bytes() const {
  // What follows starts on the line below the picture, in place of the hint line if there is
  // one; a picture that reaches the terminal's last row moves up by a line.
  std::string out = "\x1b[0m";
  const int below = shown_layout_.top + shown_layout_.rows;
  if (below < terminal_rows_)
    out += move_to(below + 1, 1) + "\x1b[2K";
  else
    out += move_to(terminal_rows_, 1) + "\r\n";
  return out + "\x1b[?25h";
}

void Terminal::leave_terminal(bool drop_typed_keys) {
  terminal_signals::disarm();
  if (!in_foreground(out_)) return;  // the terminal is another job's now: leave it alone
  send(leave_bytes());
  if (have_settings_) ::tcsetattr(in_, drop_typed_keys ? TCSAFLUSH : TCSADRAIN, &saved_);
}

void Terminal::arm_fault_restore() {
  // CAN first: it ends an escape sequence that the fault may have cut off.
  terminal_signals::arm(out_, in_, have_settings_ ? &saved_ : nullptr, "\x18" + leave_bytes());
}

void Terminal::make_room_below(int lines) {
  const int wanted = std::max(lines, 0) + 1;  // and the shell's prompt
  if (terminal_rows_ - (shown_layout_.top + shown_layout_.rows) >= wanted ||
      terminal_rows_ <= wanted || !in_foreground(out_))
    return;
  layout_ = terminal_layout(terminal_columns_, terminal_rows_ - wanted, options_.shape, false);
  draw(last_, {});
}

void Terminal::restore(int lines_after) {
  if (restored_) return;
  restored_ = true;
  make_room_below(lines_after);
  leave_terminal(true);
  terminal_signals::uninstall();
}

void Terminal::fit_to_terminal() {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
      (ws.ws_col != terminal_columns_ || ws.ws_row != terminal_rows_)) {
    terminal_columns_ = ws.ws_col;
    terminal_rows_ = ws.ws_row;
    hint_given_up_ = false;
  }
  layout_ = terminal_layout(terminal_columns_, terminal_rows_, options_.shape, !hint_given_up_);
  if (shown_layout_.columns == 0) shown_layout_ = layout_;
  arm_fault_restore();
}

void Terminal::redraw_all() {
  fit_to_terminal();
  shown_ = {};
  draw(last_, last_cursor_);
}

void Terminal::draw(const Frame& frame, const CursorMark& cursor) {
  TerminalPicture picture = terminal_picture(frame, layout_.columns, layout_.rows, cursor);
  // Text on more rows than the picture has (text scrolled down to the last rows of an 80 x 24
  // terminal): the hint line's row goes to the picture for good, so that the text stays text.
  if (picture.characters_in_dots > 0 && layout_.hint) {
    const TerminalLayout taller =
        terminal_layout(terminal_columns_, terminal_rows_, options_.shape, false);
    TerminalPicture more = terminal_picture(frame, taller.columns, taller.rows, cursor);
    if (more.characters_in_dots < picture.characters_in_dots) {
      hint_given_up_ = true;
      layout_ = taller;
      picture = std::move(more);
    }
  }
  const bool new_layout = !(layout_ == shown_layout_) || shown_.columns == 0;
  std::string out;
  // The first picture clears the terminal whole, and what was written on it since it was
  // taken (a line on standard error); later ones blank only the rows in use.
  if (new_layout)
    out = first_picture_ ? std::string(clear_all) : clear_rows(shown_layout_, layout_);
  first_picture_ = false;
  out += picture_update(new_layout ? TerminalPicture{} : shown_, picture, options_.colour,
                        layout_.left, layout_.top, cells_);
  if (new_layout && layout_.hint) {
    const std::string hint = terminal_hint(layout_, options_.shape, terminal_columns_);
    out += move_to(layout_.top + layout_.rows + 1,
                   terminal_hint_column(layout_, int(hint.size()), terminal_columns_) + 1) +
           "\x1b[0m" + hint;
  }
  send(out);
  shown_ = std::move(picture);
  if (!new_layout) return;
  shown_layout_ = layout_;
  arm_fault_restore();
}

// The rows a picture and its hint line took and will take, each blanked on its own: a terminal
// that keeps what a cleared screen held (tmux) then keeps no page of it for each redraw, and a
// huge terminal gets only the rows in use blanked.
std::string Terminal::clear_rows(const TerminalLayout& was, const TerminalLayout& now) const {
  const auto end_of = [&](const TerminalLayout& l) {
    return std::min(terminal_rows_, l.top + l.rows + (l.hint ? 1 : 0));
  };
  const auto used = [&](const TerminalLayout& l, int r) { return r >= l.top && r < end_of(l); };
  std::string out = "\x1b[0m";
  for (int r = 0; r < terminal_rows_; ++r)
    if (used(was, r) || used(now, r)) out += move_to(r + 1, 1) + "\x1b[2K";
  return out;
}

void Terminal::act_on_job_control() {
  if (restored_) return;
  bool redraw = terminal_signals::take_resized();
  if (const int sig = terminal_signals::take_stop()) {
    leave_terminal(false);
    terminal_signals::stop_by(sig);
    terminal_signals::take_continued();
    // Continued in the background: wait for the foreground before taking the terminal again.
    if (!in_foreground(out_)) terminal_signals::stop_by(SIGTTOU);
    terminal_signals::take_stop();
    enter_raw_mode();
    redraw = true;
  } else if (terminal_signals::take_continued()) {
    // Stopped from outside (SIGSTOP): whoever had the terminal meanwhile may have reset it.
    enter_raw_mode();
    redraw = true;
  }
  if (redraw) redraw_all();
}

void Terminal::show(const Frame& frame, ShowMoment moment) {
  if (restored_) return;
  last_ = frame;
  last_cursor_ = moment == ShowMoment::key_wait ? cursor_ : CursorMark{};
  act_on_job_control();
  draw(frame, last_cursor_);
}

void Terminal::queue_decoded_keys() {
  bool dropped = false;
  while (decoder_.has_key()) {
    const KeyPair key = decoder_.take_key();
    if (key.code == ctrl_c)
      keys_.press_break();
    else if (!keys_.type(key))
      dropped = true;
  }
  // A full keyboard buffer beeps, once for all the keys it dropped.
  if (dropped && options_.bell) ring_bell(out_);
}

void Terminal::read_waiting_bytes() {
  std::size_t taken = 0;
  for (;;) {
    unsigned char bytes[4096];
    const ssize_t n = ::read(in_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
      input_ended_ = true;  // the terminal hung up, or cannot be read
      return;
    }
    for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i]);
    queue_decoded_keys();
    taken += std::size_t(n);
    pollfd more{in_, POLLIN, 0};
    if (taken >= most_bytes_taken_in || ::poll(&more, 1, 0) <= 0 ||
        !(more.revents & (POLLIN | POLLHUP | POLLERR)))
      return;
  }
}

bool Terminal::take_in(int timeout_ms) {
  act_on_job_control();
  pollfd fds[3];
  nfds_t count = 0;
  int keys = -1;
  if (options_.read_keys && !input_ended_) {
    keys = int(count);
    fds[count++] = {in_, POLLIN, 0};
  }
  for (int fd : {run_signals::wake_fd(), terminal_signals::wake_fd()})
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
  const int ready = ::poll(fds, count, timeout_ms);
  if (ready < 0) {
    if (errno != EINTR) input_ended_ = true;  // nothing left to wait on
    act_on_job_control();
    return true;
  }
  if (ready == 0) return false;
  run_signals::drain_wake();
  terminal_signals::drain_wake();
  act_on_job_control();
  if (keys >= 0) {
    const short got = fds[keys].revents;
    if (got & POLLNVAL)
      input_ended_ = true;
    else if (got & (POLLIN | POLLHUP | POLLERR))
      read_waiting_bytes();
  }
  return true;
}

void Terminal::take_in_keys(int timeout_ms) {
  if (!take_in(timeout_ms) && decoder_.pending()) {
    decoder_.timeout();
    queue_decoded_keys();
  }
}

void Terminal::take_signals() {
  if (run_signals::ending_signal() != 0) keys_.end_by_signal();
  if (run_signals::take_break()) keys_.press_break();
  if (input_ended_) keys_.close();
}

KeyEvent Terminal::wait_key() {
  for (;;) {
    take_in(0);
    take_signals();
    if (auto event = keys_.take()) return *event;
    take_in_keys(decoder_.pending() ? escape_wait_ms : -1);
  }
}

std::optional<KeyEvent> Terminal::watch(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const long long left = ms_until(deadline);
    const int wait = int(std::max<long long>(left, 0));
    take_in_keys(decoder_.pending() ? std::min(wait, escape_wait_ms) : wait);
    take_signals();
    if (auto event = keys_.take_watched()) return event;
    if (left <= 0) return std::nullopt;
  }
}

void TerminalBell::start_tone(unsigned, unsigned ticks) {
  auto now = std::chrono::steady_clock::now();
  ring_bell(fd_);
  end_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(ticks * tone_tick_seconds));
}

int TerminalBell::tone_ms_left() {
  const long long left = ms_until(end_);
  return left > 0 ? int(std::min<long long>(left, 60'000)) : 0;
}

void TerminalBell::silence() { end_ = {}; }

}  // namespace wf
