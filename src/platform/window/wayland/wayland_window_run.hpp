// SPDX-License-Identifier: MIT
#pragma once
// The window on a Wayland compositor without X, inside the window module: the same window as
// the SDL one (its picture, title, window keys, speaker and settings), over a connection of its
// own, so that the keyboard is read through the keymap the compositor sends each time it
// changes. It knows the program only as the host table of the module interface: every key goes
// to the host as it comes; the wake descriptor is polled with the compositor's socket.
#include <cstdint>
#include <memory>
#include <string>

#include "machine/frame.hpp"
#include "platform/window/interface/window_interface.h"
#include "platform/window/sdl/picture_scaling.hpp"
#include "platform/window/sdl/sdl_keys.hpp"
#include "platform/window/sdl/window_speaker.hpp"
#include "platform/window/wayland/wayland_window.hpp"

namespace wf {

class WaylandWindowRun final : private WaylandWindow::Events {
 public:
  // Whether the session is Wayland alone (WAYLAND_DISPLAY set, DISPLAY not): the window then
  // is this one. With an X display too, the SDL window on X serves.
  static bool wanted() noexcept;
  // nullptr, with the reason in `why_not`, when the window cannot be opened.
  static std::unique_ptr<WaylandWindowRun> open(const wf_window_host& host, std::string& why_not);
  ~WaylandWindowRun();
  WaylandWindowRun(const WaylandWindowRun&) = delete;
  WaylandWindowRun& operator=(const WaylandWindowRun&) = delete;

  void show(const Frame& frame, wf_window_moment moment, const wf_window_cursor* cursor);
  void take_in();
  void wait(std::int32_t ms);
  void hold(const std::string& title);
  wf_window_settings settings() const;
  bool open_sound(std::string& why_not);
  WindowSpeaker* speaker() noexcept { return sound_on_ ? speaker_.get() : nullptr; }
  // A call into the display: nothing here waits on the compositor once the window is open,
  // so a call needs no bound of its own.
  struct Busy {};
  Busy busy() noexcept { return {}; }

 private:
  explicit WaylandWindowRun(const wf_window_host& host) : host_(host) {}
  // WaylandWindow::Events
  void key(std::uint32_t key, bool pressed) override;
  void keyboard_left() override { repeat_key_ = 0; }
  void close_asked() override { close(""); }
  void redraw() override { dirty_ = true; }

  void press(std::uint32_t key, bool repeated);
  void close(const std::string& why);
  void close_if_lost(bool connected);
  void tick();
  std::int64_t next_deadline() const noexcept;
  void set_frame(const Frame& frame);
  void present();
  void present_when_due();
  void act(WindowKey key);
  void type(KeyPair key);
  void screenshot();
  void say(const std::string& message);
  void end_message();
  void set_title(const std::string& title);
  void step_colour();
  void toggle_sound();
  void show_keys(bool shown);
  std::uint32_t lit() const noexcept;

  const wf_window_host& host_;
  std::unique_ptr<WaylandWindow> window_;
  std::unique_ptr<WindowSpeaker> speaker_;
  std::uint32_t colour_ = 0;
  Scaling scaling_ = Scaling::sharp;
  Frame plain_{};      // the latest frame without the waiting cursor, for screenshots
  Frame latest_{};     // the latest frame as the program showed it
  Frame shown_{};      // what the window draws (the keys over it while they are shown)
  bool dirty_ = true;  // `shown_` is not yet drawn
  std::int64_t presented_at_ = 0;
  std::string title_ = "wireframe";
  std::int64_t message_until_ = 0;
  std::uint32_t repeat_key_ = 0;  // the key held down that repeats, 0 for none
  std::int64_t repeat_at_ = 0;
  bool keys_shown_ = false;
  bool sound_on_ = true;
  bool closed_ = false;
};

}  // namespace wf
