// SPDX-License-Identifier: MIT
#pragma once
// The window on SDL2, inside the window module: the window, the events typed into it, and its
// speaker. It knows the program only as the host table of the module interface: every key
// typed goes to the host as it comes (the host keeps them and decides what is read when), the
// break key and closing the window likewise; the run's signals reach it through the host's
// wake descriptor alone.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "machine/frame.hpp"
#include "platform/window/interface/window_interface.h"
#include "platform/window/sdl/sdl_keys.hpp"
#include "platform/window/sdl/wake_events.hpp"
#include "platform/window/sdl/window.hpp"
#include "platform/window/sdl/window_speaker.hpp"

namespace wf {

class SdlWindowRun {
 public:
  // nullptr, with the reason in `why_not`, when the window cannot be opened.
  static std::unique_ptr<SdlWindowRun> open(const wf_window_host& host, std::string& why_not);
  ~SdlWindowRun();
  SdlWindowRun(const SdlWindowRun&) = delete;
  SdlWindowRun& operator=(const SdlWindowRun&) = delete;

  void show(const Frame& frame, wf_window_moment moment, const wf_window_cursor* cursor);
  void take_in();
  void wait(std::int32_t ms);
  void hold(const std::string& title);
  wf_window_settings settings() const;
  bool open_sound(std::string& why_not);
  // The speaker, while the sound is on (Alt+M).
  WindowSpeaker* speaker() noexcept { return sound_on_ ? speaker_.get() : nullptr; }
  // Marks a call into the display, which gets a bounded time once a signal came.
  WakeEvents::Busy busy() noexcept { return WakeEvents::Busy(wake_.get()); }

 private:
  explicit SdlWindowRun(const wf_window_host& host) : host_(host) {}
  void wait_event(std::uint64_t until_ms);
  void close(const std::string& why);
  void close_if_lost();
  void handle(const SDL_Event& e);
  void act(WindowKey key);
  void type(KeyPair key);
  void paste();
  void screenshot();
  void say(const std::string& message);
  void step_colour();
  void toggle_sound();
  void show_keys(bool shown);

  const wf_window_host& host_;
  std::uint32_t colour_ = 0;
  std::unique_ptr<Window> window_;
  std::unique_ptr<WindowSpeaker> speaker_;
  std::unique_ptr<WakeEvents> wake_;
  Uint32 wake_event_ = 0;
  Frame plain_{};            // the latest frame without the waiting cursor, for screenshots
  Frame latest_{};           // the latest frame as the program showed it
  bool keys_shown_ = false;  // the window's keys are drawn over it (F1, Alt+H)
  bool sound_on_ = true;
  bool closed_ = false;
  bool right_alt_is_altgr_ = false;
  bool drop_text_ = false;  // the text of an Alt combination is not typed
  Uint32 drop_text_time_ = 0;
};

}  // namespace wf
