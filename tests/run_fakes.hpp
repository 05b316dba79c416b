#pragma once
// A machine for whole runs in tests: a keyboard that types a string ("\n" is Enter, "\x03"
// the break key) and then reports the end of the input, a speaker that never sounds, and a
// display that keeps the frames it is shown at the start of each line and at the end.
#include <string>
#include <string_view>
#include <vector>

#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"
#include "platform/keys.hpp"

namespace wf::testing {

class TypingKeyboard final : public Keyboard {
 public:
  explicit TypingKeyboard(std::string_view text) : text_(text) {}
  KeyEvent wait_key() override {
    if (next_ >= text_.size()) return {KeyEvent::Kind::ended, {}};
    char c = text_[next_++];
    if (c == '\n') return {KeyEvent::Kind::key, *key_for_name("Enter")};
    if (c == '\x03') return {KeyEvent::Kind::break_key, {}};
    return {KeyEvent::Kind::key, *key_for_char(c)};
  }

 private:
  std::string text_;
  std::size_t next_ = 0;
};

class QuietSpeaker final : public Speaker {
 public:
  void start_tone(unsigned, unsigned) override {}
  void wait_tone_end() override {}
  void silence() override {}
};

class KeepingDisplay final : public Display {
 public:
  struct Shown {
    ShowMoment moment;
    Frame frame;
  };
  void show(const Frame& frame, ShowMoment moment) override {
    if (moment != ShowMoment::key_wait) shown.push_back({moment, frame});
  }
  std::vector<Shown> shown;
};

struct FakeMachine {
  explicit FakeMachine(std::string_view keys) : keyboard(keys) {}
  TypingKeyboard keyboard;
  QuietSpeaker speaker;
  KeepingDisplay display;
  Machine machine{keyboard, speaker, display};
};

}  // namespace wf::testing
