// Tones through the speaker, and the break key's handler.
#include "console/console.hpp"
#include "machine/speaker.hpp"

namespace wf {

void Console::sound_tone(unsigned frequency_hz, unsigned ticks) {
  // The tone queue has room for one waiting tone: a new tone waits for the one before it. The
  // break key found pressed while waiting for room ends the run there.
  if (tone_started_ && state_.break_flag) do_break();
  machine_.speaker.wait_tone_end();
  machine_.speaker.start_tone(frequency_hz, ticks);
  tone_started_ = true;
}

void Console::bell() { sound_tone(bell_hz, bell_ticks); }

void Console::error_tone() {
  sound_tone(error_tone_high_hz, error_tone_ticks);
  sound_tone(error_tone_low_hz, error_tone_ticks);
}

void Console::press_break() noexcept {
  state_.break_flag = 0xFF;
  machine_.speaker.silence();
  tone_started_ = false;
}

}  // namespace wf
