// SPDX-License-Identifier: MIT
// Tones through the speaker.
#include "console/tones.hpp"

#include <optional>

#include "machine/keyboard.hpp"
#include "machine/machine.hpp"
#include "machine/speaker.hpp"

namespace wf {

void Tones::sound_tone(unsigned frequency_hz, unsigned ticks) {
  wait_for_room();
  context_.machine.speaker.start_tone(frequency_hz, ticks);
  context_.tone_started = true;
}

void Tones::wait_for_room() {
  // The tone queue has room for one waiting tone: a new tone waits for the one before it. The
  // break key found pressed while waiting for room ends the run there.
  for (;;) {
    if (context_.tone_started && context_.state.break_flag) context_.act_on_break();
    const int left = context_.machine.speaker.tone_ms_left();
    if (left <= 0) return;
    const std::optional<KeyEvent> event = context_.machine.keyboard.watch(left);
    if (!event) continue;
    if (event->kind == KeyEvent::Kind::break_key) {
      // The break key's handler runs, and the flag it sets is found while the tone waits.
      context_.press_break();
      context_.act_on_break();
    }
    // The input has ended (the window closed, an ending signal): no tone waits any more, and
    // the next key read ends the run.
    context_.silence();
    return;
  }
}

void Tones::bell() { sound_tone(bell_hz, bell_ticks); }

void Tones::error_tone() {
  sound_tone(error_tone_high_hz, error_tone_ticks);
  sound_tone(error_tone_low_hz, error_tone_ticks);
}

}  // namespace wf
