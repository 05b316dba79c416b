// SPDX-License-Identifier: MIT
#pragma once
// The machine of a run in the web page: its keyboard, speaker and display are the page's,
// reached through the page host.
#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"

namespace wf {

// Key events as the page host hands them over, one number each: the kind in bits 16 and up,
// the character code in bits 8 to 15 and the scan code in bits 0 to 7.
namespace page_key {
inline constexpr int key = 0, break_key = 1, ended = 2;
constexpr int encode(int kind, KeyPair k = {}) noexcept {
  return kind << 16 | k.code << 8 | k.scan;
}
int encode(const KeyEvent& event) noexcept;
KeyEvent decode(int event) noexcept;
}  // namespace page_key

// Reads the keys of the page's run (page_keys.hpp). Keys typed ahead are read at once, with a
// pause for the page's events now and then, so that the break key still gets through.
class PageKeyboard final : public Keyboard {
 public:
  KeyEvent wait_key() override;
  std::optional<KeyEvent> watch(int ms) override;

 private:
  double last_pause_ms_ = -1e9;
};

class PageSpeaker final : public Speaker {
 public:
  void start_tone(unsigned frequency_hz, unsigned ticks) override;
  int tone_ms_left() override;
  void silence() override;
};

class PageDisplay final : public Display {
 public:
  void show(const Frame& frame, ShowMoment moment) override;
  void mark_cursor(const CursorMark& mark) override;
};

}  // namespace wf
