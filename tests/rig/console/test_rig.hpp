// SPDX-License-Identifier: MIT
#pragma once
// The tests' one fake machine: a keyboard that types a key script, a speaker and a display that
// record what they are asked, a break action that throws, and a console on a screen prepared as
// the run-time leaves it, with its text read back. The screen helpers are in screen_rig.hpp.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "graphics/screen.hpp"
#include "graphics/text_cells.hpp"
#include "machine/machine.hpp"
#include "platform/keys/key_script.hpp"
#include "screen_rig.hpp"

namespace wf::testing {

// Types its queue in order; once it is empty every wait reports the end of the input. (The
// key-script notation is the platform's: the keys' names and the PC key pairs they stand for.)
class FakeKeyboard final : public Keyboard {
 public:
  // A key script: printable characters, "\n" for Enter, {Name} for named keys, {Break}.
  void type(std::string_view script) {
    for (const ScriptKey& k : parse_key_script(script)) {
      events.push_back(k.is_break ? KeyEvent{KeyEvent::Kind::break_key, {}}
                                  : KeyEvent{KeyEvent::Kind::key, k.key});
    }
  }
  void press(KeyPair key) { events.push_back({KeyEvent::Kind::key, key}); }

  KeyEvent wait_key() override {
    ++waits;
    if (events.empty()) return {KeyEvent::Kind::ended, {}};
    KeyEvent e = events.front();
    events.pop_front();
    return e;
  }
  // What comes while a tone is waited out, one event a watch (nothing once they are used).
  std::optional<KeyEvent> watch(int) override {
    if (during_tones.empty()) return std::nullopt;
    KeyEvent e = during_tones.front();
    during_tones.pop_front();
    return e;
  }

  std::deque<KeyEvent> events;
  std::deque<KeyEvent> during_tones;
  int waits = 0;
};

struct SpeakerCall {
  enum class Kind { start, wait, silence } kind;
  unsigned hz = 0;
  unsigned ticks = 0;
  friend bool operator==(const SpeakerCall&, const SpeakerCall&) = default;
};

// Records every call and never sleeps.
class RecordingSpeaker final : public Speaker {
 public:
  void start_tone(unsigned hz, unsigned ticks) override {
    calls.push_back({SpeakerCall::Kind::start, hz, ticks});
    left_ms = tone_ms;
  }
  // Each look at the time left is a wait; the tone ends at the second look.
  int tone_ms_left() override {
    calls.push_back({SpeakerCall::Kind::wait});
    return std::exchange(left_ms, 0);
  }
  void silence() override {
    calls.push_back({SpeakerCall::Kind::silence});
    left_ms = 0;
  }

  // Only the tones started, as (hz, ticks).
  std::vector<std::pair<unsigned, unsigned>> tones() const {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (const SpeakerCall& c : calls) {
      if (c.kind == SpeakerCall::Kind::start) out.emplace_back(c.hz, c.ticks);
    }
    return out;
  }

  std::vector<SpeakerCall> calls;
  int tone_ms = 0;  // how long a tone started sounds (0: it has ended by the next look)
  int left_ms = 0;
};

inline constexpr std::pair<unsigned, unsigned> error_high{1000, 32}, error_low{500, 32},
    bell_tone{800, 128};

// Records every moment, and a copy of each frame shown but those of the waits for a key (those
// too when asked to).
class RecordingDisplay final : public Display {
 public:
  struct Shown {
    ShowMoment moment;
    Frame frame;
  };
  void show(const Frame& frame, ShowMoment moment) override {
    moments.push_back(moment);
    if (moment != ShowMoment::key_wait || keep_key_waits) shown.push_back({moment, frame});
    if (on_show) on_show(moment);
  }
  std::vector<ShowMoment> moments;
  std::vector<Shown> shown;
  bool keep_key_waits = false;
  std::function<void(ShowMoment)> on_show;  // called after each show, when set
};

// One machine of fakes; the keyboard types `keys` (a key script) and then ends the input.
struct FakeMachine {
  explicit FakeMachine(std::string_view keys = "") { keyboard.type(keys); }
  FakeMachine(const FakeMachine&) = delete;
  FakeMachine& operator=(const FakeMachine&) = delete;
  FakeKeyboard keyboard;
  RecordingSpeaker speaker;
  RecordingDisplay display;
  Machine machine{keyboard, speaker, display};
};

struct BreakReached {};

class ThrowingBreakHandler final : public BreakHandler {
 public:
  [[noreturn]] void break_action() override { throw BreakReached{}; }
};

// One console on a 640 × 200 two-colour screen, on the fake machine.
struct ConsoleRig {
  FakeMachine fake;
  FakeKeyboard& keyboard = fake.keyboard;
  RecordingSpeaker& speaker = fake.speaker;
  RecordingDisplay& display = fake.display;
  Screen screen;
  ThrowingBreakHandler on_break;
  Console console{screen, fake.machine, on_break};

  ConsoleRig() {
    start_up_screen(screen, console.state().cursor, video_mode::text_80_colour);
    select_screen_mode(screen, console.state().cursor, 2);
  }

  TextCursor& cursor() { return console.state().cursor; }
  void put_cursor(int row, int column) {
    cursor() = TextCursor{std::uint8_t(row), std::uint8_t(column)};
  }
  std::array<std::string, text_rows> text() const { return screen_text(screen); }
  std::string row_text(int row) const { return screen_text(screen)[std::size_t(row - 1)]; }
  // Fills the 200 pixel rows with a pattern that differs from row to row and byte to byte.
  void paint_picture() {
    for (int y = 0; y < screen_height; ++y) {
      for (std::size_t b = 0; b < row_bytes; ++b) {
        screen.memory[row_offset(y) + b] = std::uint8_t(b * 37 + std::size_t(y) * 11 + 1);
      }
    }
  }
};

// The text as a row reads back: trailing blanks removed.
inline std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace wf::testing
