// SPDX-License-Identifier: MIT
#pragma once
// The machine of a run in the web page: its keyboard, speaker and display are the page's,
// reached through the page host.
#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"
#include "platform/keys/type_ahead.hpp"

namespace wf {

// Key events as the page host hands them over, one number each: the kind in bits 16 and up,
// the character code in bits 8 to 15 and the scan code in bits 0 to 7.
namespace page_key {
inline constexpr int key = 0, break_key = 1, ended = 2;
// The keys the page holds typed and not yet read, bounded as every back end's type-ahead is:
// past this many a typed key is dropped with the error tone. The page's script reads it from
// here.
inline constexpr int queue_bound = int(type_ahead_limit);
constexpr int encode(int kind, KeyPair k = {}) noexcept {
  return kind << 16 | k.code << 8 | k.scan;
}
KeyEvent decode(int event) noexcept;
}  // namespace page_key

class PageKeyboard final : public Keyboard {
 public:
  KeyEvent wait_key() override;
  std::optional<KeyEvent> watch(int ms) override;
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
