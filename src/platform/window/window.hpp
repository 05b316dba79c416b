#pragma once
// The run shown in a window of its own: the screen scaled to a 4:3 picture, resizable,
// letterboxed and sharp; keys from SDL; closing the window ends the run like the break key.
// Alt+Enter, Alt+S and Alt+V belong to the window (full screen, screenshot, paste).
#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"
#include "platform/window/sdl_keys.hpp"

namespace wf {

class Window final : public Display, public Keyboard {
 public:
  // Opens the window on a real graphical display (X11, else Wayland); nullptr, with the reason
  // in `why_not`, when there is none or SDL cannot open a window on it.
  static std::unique_ptr<Window> open(const std::string& colour, std::string& why_not);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void show(const Frame& frame, ShowMoment moment) override;
  KeyEvent wait_key() override;

  // After a run-time error: the final screen stays, the title says what happened and how to
  // close the window; returns on a key or when the window is closed.
  void hold(const std::string& report);

  bool closed() const noexcept { return closed_; }

 private:
  Window() = default;
  void present();
  void handle(const SDL_Event& event);
  void act(WindowKey key);
  void set_title(const std::string& title);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Uint32 lit_ = 0xFFFFFFFF;
  Frame shown_{};
  std::deque<KeyEvent> pending_;
  bool closed_ = false;
  bool fullscreen_ = false;
  bool drop_text_ = false;  // the text of an Alt combination is not typed
  Uint32 drop_text_time_ = 0;
  bool key_pressed_ = false;  // any key, for `hold`
};

// Tones through SDL audio as square waves. `open` gives nullptr, with the reason, when there is
// no audio device.
class WindowSpeaker final : public Speaker {
 public:
  static std::unique_ptr<WindowSpeaker> open(std::string& why_not);
  ~WindowSpeaker() override;
  WindowSpeaker(const WindowSpeaker&) = delete;
  WindowSpeaker& operator=(const WindowSpeaker&) = delete;

  void start_tone(unsigned frequency_hz, unsigned ticks) override;
  void wait_tone_end() override;
  void silence() override;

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

// The lit colour of a colour name (white, green, amber) as 0xAARRGGBB.
Uint32 window_colour(const std::string& name) noexcept;

}  // namespace wf
