// SPDX-License-Identifier: MIT
#pragma once
// The window back end on SDL2: the window, the keys typed into it, the run's signals, and its
// speaker. Every key read first takes in every event that waits (type-ahead), so that the break
// key (Ctrl+C, Ctrl+Pause, SIGINT) drops the keys still queued and is read at once; closing the
// window, losing its display, or an ending signal ends the input at the next key read.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/keys/type_ahead.hpp"
#include "platform/window/sdl/sdl_keys.hpp"
#include "platform/window/sdl/wake_events.hpp"
#include "platform/window/sdl/window.hpp"
#include "platform/window/sdl/window_speaker.hpp"
#include "platform/window/window_module.hpp"

namespace wf {

class SdlWindowRun final : public WindowRun {
 public:
  static std::unique_ptr<SdlWindowRun> open(const WindowRequest& request, std::string& why_not);
  ~SdlWindowRun() override;
  SdlWindowRun(const SdlWindowRun&) = delete;
  SdlWindowRun& operator=(const SdlWindowRun&) = delete;

  void show(const Frame& frame, ShowMoment moment) override;
  void mark_cursor(const CursorMark& mark) override { cursor_ = mark; }
  KeyEvent wait_key() override;
  std::optional<KeyEvent> watch(int ms) override;
  Speaker* open_speaker(std::string& why_not) override;
  WindowSettings settings() const override;
  void hold(const std::string& report) override;
  void hold_after_break() override;

 private:
  SdlWindowRun() = default;
  void take_in_waiting();
  void wait_event(std::uint64_t until_ms);
  std::optional<KeyEvent> end_or_break();
  bool ended();
  void handle(const SDL_Event& e);
  void act(WindowKey key);
  void type(KeyPair key);
  void paste();
  void screenshot();

  WindowSettings settings_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<WindowSpeaker> speaker_;
  std::unique_ptr<WakeEvents> wake_;
  Uint32 wake_event_ = 0;
  TypeAhead keys_;
  CursorMark cursor_{};  // where the next key_wait frame has its cursor
  Frame plain_{};        // the latest frame without the waiting cursor, for screenshots
  bool closed_ = false;
  bool right_alt_is_altgr_ = false;
  bool drop_text_ = false;  // the text of an Alt combination is not typed
  Uint32 drop_text_time_ = 0;
  bool key_pressed_ = false;      // any key, for `hold`
  bool break_by_signal_ = false;  // the last break handed out came by SIGINT
};

}  // namespace wf
