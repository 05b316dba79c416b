#pragma once
// The run shown in the terminal it was started from: the screen in braille cells, keys read in
// raw mode, tones as the terminal bell. The terminal's own settings come back on every way out:
// the end of the run, an exception, SIGTERM or SIGHUP (after which the signal ends the process
// as usual). SIGINT sent from outside presses the break key. The final picture stays on the
// terminal, with the cursor on the line below it.
#include <chrono>
#include <string>

#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"
#include "platform/key_decoder.hpp"
#include "platform/terminal/braille.hpp"

namespace wf {

class Terminal final : public Display, public Keyboard {
 public:
  // `colour`: select-graphic-rendition text for lit dots. `read_keys`: the keys come from the
  // terminal (else from a key script, and standard input may be no terminal at all). Throws
  // std::runtime_error when standard output (or, with `read_keys`, standard input) is no
  // terminal.
  Terminal(std::string colour, bool read_keys);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void show(const Frame& frame, ShowMoment moment) override;
  KeyEvent wait_key() override;

  // Gives the terminal its settings back, leaving the picture where it is. Done at destruction
  // at the latest.
  void restore();

 private:
  void redraw_all();
  void draw(const Frame& frame);

  std::string colour_;
  bool read_keys_;
  bool restored_ = false;
  KeyDecoder decoder_;
  Frame last_{};
  BrailleGrid shown_;
  BrailleLayout layout_;
  int terminal_columns_ = 80;
  int terminal_rows_ = 24;
};

// Tones as the terminal bell: one bell per tone, and each tone takes its time.
class TerminalBell final : public Speaker {
 public:
  void start_tone(unsigned frequency_hz, unsigned ticks) override;
  void wait_tone_end() override;
  void silence() override;

 private:
  std::chrono::steady_clock::time_point end_{};
};

// Whether standard input and standard output are both terminals.
bool on_terminal() noexcept;

// The select-graphic-rendition text of a colour name (white, green, amber).
std::string terminal_colour(const std::string& name);

}  // namespace wf
