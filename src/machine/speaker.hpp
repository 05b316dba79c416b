// SPDX-License-Identifier: MIT
#pragma once
// What the services need from the machine's speaker. A tone tick is 2048 / 1193180 s (about
// 1.716 ms). Back ends that cannot sound (headless, muted) end every tone at once.
namespace wf {

inline constexpr double tone_tick_seconds = 2048.0 / 1193180.0;

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts a square-wave tone and returns at once. Only called when no tone is sounding.
  virtual void start_tone(unsigned frequency_hz, unsigned ticks) = 0;
  // The milliseconds until the tone last started has ended; 0 when none is sounding. (The wait
  // itself is the keyboard's `watch`, so that the break key and the signals end it.)
  virtual int tone_ms_left() = 0;
  // Stops any tone at once.
  virtual void silence() = 0;
};

}  // namespace wf
