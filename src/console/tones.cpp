// SPDX-License-Identifier: MIT
// Tones through the speaker.
#include "console/tones.hpp"

#include "machine/speaker.hpp"

namespace wf {

void Tones::sound_tone(unsigned frequency_hz, unsigned ticks) {
  // The tone queue has room for one waiting tone: a new tone waits for the one before it. The
  // break key found pressed while waiting for room ends the run there.
  if (context_.tone_started && context_.state.break_flag) context_.act_on_break();
  context_.machine.speaker.wait_tone_end();
  context_.machine.speaker.start_tone(frequency_hz, ticks);
  context_.tone_started = true;
}

void Tones::bell() { sound_tone(bell_hz, bell_ticks); }

void Tones::error_tone() {
  sound_tone(error_tone_high_hz, error_tone_ticks);
  sound_tone(error_tone_low_hz, error_tone_ticks);
}

}  // namespace wf
