// SPDX-License-Identifier: MIT
#pragma once
// Tones through SDL audio as square waves.
#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

#include "machine/speaker.hpp"

namespace wf {

class WindowSpeaker final : public Speaker {
 public:
  // nullptr, with the reason, when there is no audio device.
  static std::unique_ptr<WindowSpeaker> open(std::string& why_not);
  ~WindowSpeaker() override;
  WindowSpeaker(const WindowSpeaker&) = delete;
  WindowSpeaker& operator=(const WindowSpeaker&) = delete;

  void start_tone(unsigned frequency_hz, unsigned ticks) override;
  int tone_ms_left() override;
  void silence() override;

  // The keyboard's own short beep (a key dropped from a full buffer), unless a tone sounds.
  void beep();

 private:
  WindowSpeaker() = default;
  static void fill(void* self, Uint8* stream, int len);

  struct Tone {
    unsigned frequency;
    long samples;
  };
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  std::deque<Tone> tones_;  // guarded by the audio device lock
  double phase_ = 0;
  Uint64 end_ms_ = 0;  // when the last queued tone ends, in SDL ticks
};

}  // namespace wf
