// SPDX-License-Identifier: MIT
#pragma once
// The window itself: the screen drawn as a 4:3 picture (sharp or integer scaling, letterboxed),
// presented at most once per display refresh, its title (with messages shown for a while), full
// screen, the mouse pointer hidden in full screen and while the mouse rests, and its icon.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/frame.hpp"
#include "platform/window/sdl/picture_scaling.hpp"
#include "platform/window/sdl/window_placement.hpp"

namespace wf {

class Window {
 public:
  // After the video subsystem has started; `lit` is 0xAARRGGBB; `size` and `position` as
  // remembered (see window_placement). nullptr, with the reason, when no window opens.
  static std::unique_ptr<Window> open(std::uint32_t lit, Scaling scaling, bool fullscreen,
                                      std::optional<WindowSize> size,
                                      std::optional<WindowPosition> position, std::string& why_not);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The frame to show; it is presented by `present` or `present_when_due`.
  void set_frame(const Frame& frame);
  // Presents the latest frame now.
  void present();
  // Presents the latest frame now if it has not been yet.
  void present_if_new() {
    if (dirty_) present();
  }
  // Presents the latest frame if it has not been and a display refresh has passed since the last
  // present; typing and pasting thus run at the program's pace, not the display's.
  void present_when_due(std::uint64_t now_ms);

  void toggle_fullscreen();
  void toggle_scaling();
  // The colour of lit pixels from now (0xAARRGGBB).
  void set_lit(std::uint32_t lit);
  Scaling scaling() const noexcept { return scaling_; }
  // The size and place the user gave the window outside full screen: nullopt for each while it
  // is as the window placed itself (and the window manager framed it) when it opened.
  std::optional<WindowSize> user_size() const;
  std::optional<WindowPosition> user_position() const;
  bool fullscreen() const noexcept { return fullscreen_; }

  // The title, and a message shown in its place for `ms` milliseconds.
  void set_title(const std::string& title);
  void show_message(const std::string& message, std::uint64_t now_ms, std::uint64_t ms);
  // The title back in place of a message still shown.
  void end_message();

  // The mouse moved: the pointer shows (outside full screen) and hides after a second of rest.
  void pointer_moved(std::uint64_t now_ms);

  // Timed work (a message's end, hiding the pointer, a present that waits for its refresh).
  void tick(std::uint64_t now_ms);
  // When `tick` next has work to do; 0 when nothing is timed.
  std::uint64_t next_deadline() const noexcept;

  // The picture of `frame` as the window shows it now (its colour, its scale, without the black
  // bars): width, height and RGB bytes.
  struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
  };
  Picture capture(const Frame& frame);
  // The size of the picture as the window shows it (what `capture` reads back).
  int picture_w() const noexcept { return layout_.rect.w; }
  int picture_h() const noexcept { return layout_.rect.h; }

  SDL_Window* handle() const noexcept { return window_; }

 private:
  Window() = default;
  void draw(const Frame& frame);
  bool fit_texture(const PictureLayout& layout);
  void set_icon();
  void fit_frame(std::uint64_t now_ms);
  // The window's inside and its frame's corner now, outside full screen.
  SDL_Rect windowed_now() const;
  void note_geometry(std::uint64_t now_ms);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  PictureLayout layout_{};
  Scaling scaling_ = Scaling::sharp;
  std::uint32_t lit_ = 0xFFFFFFFF;
  Frame frame_{};
  bool dirty_ = true;
  bool fullscreen_ = false;
  std::uint64_t refresh_ms_ = 16;
  std::uint64_t presented_at_ = 0;
  std::string title_ = "wireframe";
  std::uint64_t message_until_ = 0;
  std::uint64_t pointer_hides_at_ = 0;
  SDL_Rect usable_{0, 0, 0, 0};    // the display's usable area when the window opened
  int first_multiple_ = 1;         // the first window's size, in multiples of 640 x 480
  std::uint64_t frame_until_ = 0;  // the window manager's frame is looked for until then
  // The geometry the window took as it was placed (sampled until `placing_until_`), and the
  // last one seen outside full screen.
  SDL_Rect placed_{0, 0, 0, 0};
  SDL_Rect windowed_{0, 0, 0, 0};
  bool placed_known_ = false;
  std::uint64_t placing_until_ = 0;
};

}  // namespace wf
