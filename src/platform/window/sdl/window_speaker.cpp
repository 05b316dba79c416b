// SPDX-License-Identifier: MIT
#include "platform/window/sdl/window_speaker.hpp"

#include <algorithm>

#include "platform/window/sdl/library_pinning.hpp"
#include "platform/window/sdl/quiet_standard_error.hpp"

namespace wf {

// SDL_OpenAudioDevice leaves the device paused, so the rate is settled before `fill` first runs.
std::unique_ptr<WindowSpeaker> WindowSpeaker::open(std::string& why_not) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why_not = SDL_GetError();
    return nullptr;
  }
  // The callback gets this heap address, which stays the same when the unique_ptr is handed to the
  // caller.
  std::unique_ptr<WindowSpeaker> s(new WindowSpeaker);
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &WindowSpeaker::fill;
  want.userdata = s.get();
  // Only the frequency may differ from what was asked; SDL converts format and channels itself, so
  // `fill` can count on mono floats.
  s->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s->device_ == 0) {
    why_not = SDL_GetError();
    pin_loaded_libraries();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Tone lengths and pitch are worked out from the rate obtained, not the one asked for.
  s->rate_ = have.freq;
  pin_loaded_libraries();
  SDL_PauseAudioDevice(s->device_, 0);
  return s;
}

// Closing the device first stops the callback before `tones_` is destroyed.
WindowSpeaker::~WindowSpeaker() {
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on SDL's audio thread with the device lock held. `len` is in bytes: 2048 bytes are 512
// samples.
void WindowSpeaker::fill(void* self, Uint8* stream, int len) {
  auto* s = static_cast<WindowSpeaker*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  int n = len / int(sizeof(float));
  for (int i = 0; i < n; ++i) {
    while (!s->tones_.empty() && s->tones_.front().samples <= 0) s->tones_.pop_front();
    if (s->tones_.empty()) {
      out[i] = 0;
      continue;
    }
    Tone& t = s->tones_.front();
    out[i] = s->phase_ < 0.5 ? 0.15f : -0.15f;
    // At 800 Hz and 48000 samples a second the phase grows by 1/60, giving 30 samples high and 30
    // low.
    s->phase_ += double(t.frequency) / s->rate_;
    if (s->phase_ >= 1) s->phase_ -= 1;
    --t.samples;
  }
}

void WindowSpeaker::start_tone(unsigned frequency_hz, unsigned ticks) {
  double seconds = ticks * tone_tick_seconds;
  SDL_LockAudioDevice(device_);
  tones_.push_back({frequency_hz, long(seconds * rate_)});
  SDL_UnlockAudioDevice(device_);
  Uint64 now = SDL_GetTicks64();
  // A tone is queued behind one still sounding: at 1000 ms with an end of 1300, half a second more
  // moves the end to 1800.
  end_ms_ = (end_ms_ > now ? end_ms_ : now) + Uint64(seconds * 1000 + 0.5);
}

int WindowSpeaker::tone_ms_left() {
  // The unsigned subtraction is done only when the end lies ahead; 90000 ms left is reported as
  // 60000.
  const Uint64 now = SDL_GetTicks64();
  return end_ms_ > now ? int(std::min<Uint64>(end_ms_ - now, 60'000)) : 0;
}

void WindowSpeaker::silence() {
  SDL_LockAudioDevice(device_);
  tones_.clear();
  SDL_UnlockAudioDevice(device_);
  end_ms_ = 0;
}

void WindowSpeaker::beep() {
  constexpr unsigned beep_hz = 800, beep_ticks = 64;  // about a ninth of a second
  // While a tone is due to sound the beep is dropped, not queued.
  if (SDL_GetTicks64() < end_ms_) return;
  start_tone(beep_hz, beep_ticks);
}

}  // namespace wf
