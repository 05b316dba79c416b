#pragma once
// Stand-ins for the machine under the console: a keyboard that types a queue of key pairs, a
// speaker and a display that record what they are asked, and a break action that throws.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "graphics/screen.hpp"
#include "graphics/text_cells.hpp"
#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"
#include "platform/key_script.hpp"

namespace wf::testing {

// Types its queue in order; once it is empty every wait reports the end of the input.
class ScriptedKeyboard final : public Keyboard {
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

  std::deque<KeyEvent> events;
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
  }
  void wait_tone_end() override { calls.push_back({SpeakerCall::Kind::wait}); }
  void silence() override { calls.push_back({SpeakerCall::Kind::silence}); }

  // Only the tones started, as (hz, ticks).
  std::vector<std::pair<unsigned, unsigned>> tones() const {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (const SpeakerCall& c : calls) {
      if (c.kind == SpeakerCall::Kind::start) out.emplace_back(c.hz, c.ticks);
    }
    return out;
  }

  std::vector<SpeakerCall> calls;
};

// Records the moments and, when asked to, a copy of each frame shown.
class RecordingDisplay final : public Display {
 public:
  void show(const Frame& frame, ShowMoment moment) override {
    moments.push_back(moment);
    if (keep_frames) frames.push_back(frame);
  }
  std::vector<ShowMoment> moments;
  std::vector<Frame> frames;
  bool keep_frames = false;
};

struct BreakReached {};

class ThrowingBreakHandler final : public BreakHandler {
 public:
  [[noreturn]] void break_action() override { throw BreakReached{}; }
};

// The text as a row reads back: trailing blanks removed.
inline std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline constexpr std::pair<unsigned, unsigned> error_high{1000, 32}, error_low{500, 32},
    bell_tone{800, 128};

// One console on a 640 × 200 two-colour screen, with the stand-ins.
struct ConsoleRig {
  Screen screen;
  ScriptedKeyboard keyboard;
  RecordingSpeaker speaker;
  RecordingDisplay display;
  Machine machine{keyboard, speaker, display};
  ThrowingBreakHandler on_break;
  Console console{screen, machine, on_break};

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

}  // namespace wf::testing
