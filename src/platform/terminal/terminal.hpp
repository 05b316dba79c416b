// SPDX-License-Identifier: MIT
#pragma once
// The run shown in the terminal it was started from: the screen as terminal cells (text as
// text, the rest in braille), keys read in raw mode, tones as the terminal bell. With standard
// output sent elsewhere the run draws on its controlling terminal and reads its keys there.
// The terminal's settings come back on every way out: the end of the run and an ending signal
// (the run ends at the next key read and main calls `restore`), a fault (at once), and a stop
// (SIGTSTP, SIGTTIN, SIGTTOU), after which raw mode and the whole picture come back once the
// run is continued. The final picture stays on the terminal, with the cursor below it.
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "machine/display.hpp"
#include "machine/speaker.hpp"
#include "platform/keys/key_rules.hpp"
#include "platform/keys/live_keyboard.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_layout.hpp"
#include "platform/terminal/terminal_picture.hpp"
#include "platform/terminal/terminal_type.hpp"

namespace wf {

struct TerminalOptions {
  std::string colour = "97";  // select-graphic-rendition text for lit dots and text
  bool read_keys = true;      // keys come from the terminal (else standard input may be none)
  TerminalShape shape = TerminalShape::four_by_three;
  bool bell = true;  // a key dropped from a full keyboard buffer rings the bell
  // The characters of the picture's cells; by default the locale's (locale_cell_set).
  std::optional<CellSet> cells;
};

class Terminal final : public Display, public LiveKeyboard {
 public:
  // Throws std::runtime_error when the terminal's type cannot place its cursor (TERM=dumb),
  // when neither standard output nor the controlling terminal is a terminal, or, with
  // `read_keys` and standard output a terminal, standard input is none.
  explicit Terminal(TerminalOptions options);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void show(const Frame& frame, ShowMoment moment) override;
  // The cursor of the next key wait's frame, shown as the terminal's own.
  void mark_cursor(const CursorMark& mark) override { cursor_ = mark; }
  // Every byte waiting is taken in before a key is handed out, and what it gives is read in the
  // order of the key rules (key_rules.hpp): a typed Ctrl+C or an outside SIGINT is the break key;
  // an ending signal, or the terminal hung up, is `ended` at once.
  KeyEvent wait_key() override;
  std::optional<KeyEvent> watch(int ms) override;

  // Gives the terminal its settings back, the cursor visible below the picture, which stays
  // whole above what follows it: `lines_after` lines of the run's own (a report on standard
  // error) and the shell's prompt. Where the rows below the picture are fewer than that, the
  // final screen is drawn again a little shorter first, every text row kept. Done at
  // destruction at the latest.
  void restore(int lines_after = 0);

  // Where the picture and the bell go.
  int output_fd() const noexcept { return out_; }

 private:
  // Takes in what arrives within `timeout_ms` (-1: until something does); false on a timeout.
  bool take_in(int timeout_ms);
  // take_in, after which an Escape that nothing followed within the wait is the Esc key.
  void take_in_keys(int timeout_ms);
  void read_waiting_bytes();
  void queue_decoded_keys();
  void take_signals();
  void act_on_job_control();
  // Writes to the terminal; one that cannot be written takes nothing more, and its input ends.
  void send(std::string_view bytes) noexcept;
  void enter_raw_mode();
  void leave_terminal(bool drop_typed_keys);
  std::string leave_bytes() const;
  void arm_fault_restore();
  void fit_to_terminal();
  void redraw_all();
  void draw(const Frame& frame, const CursorMark& cursor);
  void make_room_below(int lines);
  std::string clear_rows(const TerminalLayout& was, const TerminalLayout& now) const;

  TerminalOptions options_;
  CellSet cells_;
  int in_ = 0;       // keys, and the settings of raw mode
  int out_ = 1;      // the picture
  int own_fd_ = -1;  // the controlling terminal, when opened for standard output's sake
  bool restored_ = false;
  bool have_settings_ = false;
  bool input_ended_ = false;
  bool output_lost_ = false;
  termios saved_{};
  KeyDecoder decoder_;
  KeyRules keys_;
  Frame last_{};
  CursorMark cursor_{}, last_cursor_{};
  TerminalPicture shown_;
  TerminalLayout layout_;        // the picture's place in the terminal as it is now
  TerminalLayout shown_layout_;  // and where the picture on the terminal was drawn
  bool first_picture_ = true;
  bool hint_given_up_ = false;  // the hint line's row went to the text, until a resize
  int terminal_columns_ = 80;
  int terminal_rows_ = 24;
};

// Tones as the terminal bell: one bell per tone, and each tone takes its time (cut short when a
// signal of the run comes).
class TerminalBell final : public Speaker {
 public:
  explicit TerminalBell(int fd) noexcept : fd_(fd) {}
  void start_tone(unsigned frequency_hz, unsigned ticks) override;
  int tone_ms_left() override;
  void silence() override;

 private:
  int fd_;
  std::chrono::steady_clock::time_point end_{};
};

// Whether standard input and standard output are both terminals, of a type that can place
// its cursor.
bool on_terminal() noexcept;

}  // namespace wf
