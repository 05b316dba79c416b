// SPDX-License-Identifier: MIT
#pragma once
// Tones through the speaker: the bell and the error tone, with room for one waiting tone.
#include "console/console_context.hpp"

namespace wf {

// Tones of the system, in tone ticks (speaker.hpp).
inline constexpr unsigned bell_hz = 800, bell_ticks = 128;
inline constexpr unsigned error_tone_high_hz = 1000, error_tone_low_hz = 500, error_tone_ticks = 32;

class Tones {
 public:
  explicit Tones(ConsoleContext& context) noexcept : context_(context) {}

  // A tone first waits for the one before it to end, then starts and returns at once.
  void sound_tone(unsigned frequency_hz, unsigned ticks);
  void bell();        // 800 Hz for 128 ticks
  void error_tone();  // 1000 Hz then 500 Hz, 32 ticks each; returns while the second sounds

 private:
  void wait_for_room();

  ConsoleContext& context_;
};

}  // namespace wf
