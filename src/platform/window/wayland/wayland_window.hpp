// SPDX-License-Identifier: MIT
#pragma once
// A window of the program's own on a Wayland compositor: the connection, an xdg-shell toplevel
// whose pictures are shared-memory buffers drawn in software (at the scale of the outputs it is
// shown on), and the seat's keyboard. What comes from the compositor is reported to `Events`
// while its messages are handled (in `wait` and `take_in`); nothing here blocks on the
// compositor once the window is open.
#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/window/wayland/shm_buffer.hpp"
#include "platform/window/wayland/xkb_keyboard.hpp"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;

namespace wf {

class WaylandWindow {
 public:
  class Events {
   public:
    virtual void key(std::uint32_t key, bool pressed) = 0;  // the keyboard's (evdev) code
    virtual void keyboard_left() = 0;                       // the window lost the keyboard
    virtual void close_asked() = 0;                         // the compositor's close
    virtual void redraw() = 0;  // a new size, scale or state, or a buffer free again

   protected:
    ~Events() = default;
  };

  // The window, `w` x `h` (in the compositor's units) unless the compositor says otherwise;
  // nullptr, with the reason, when it cannot be opened.
  static std::unique_ptr<WaylandWindow> open(Events& events, int w, int h, bool fullscreen,
                                             std::string& why_not);
  ~WaylandWindow();
  WaylandWindow(const WaylandWindow&) = delete;
  WaylandWindow& operator=(const WaylandWindow&) = delete;

  // Waits up to `timeout_ms` (< 0: without bound) for the compositor or `wake_fd` (emptied
  // when readable; -1 for none), then handles what came. false once the connection has ended
  // (`lost_why` says how).
  bool wait(int timeout_ms, int wake_fd);
  // Handles what the compositor has sent, without waiting.
  bool take_in() { return wait(0, -1); }
  const std::string& lost_why() const noexcept { return lost_why_; }

  void set_title(const std::string& title);
  void set_fullscreen(bool fullscreen);
  bool fullscreen() const noexcept { return fullscreen_; }

  // Draws a new picture: `paint` fills buffer_w() x buffer_h() pixels (0xAARRGGBB, as many a
  // row). false when the compositor still holds every buffer (redraw() follows when it frees
  // one) or there is no configured size yet.
  using Painter = std::function<void(std::span<std::uint32_t> pixels, int w, int h)>;
  bool draw(const Painter& paint);
  // Whether `draw` would draw now.
  bool can_draw() const noexcept;
  int buffer_w() const noexcept { return w_ * scale_; }
  int buffer_h() const noexcept { return h_ * scale_; }

  const XkbKeyboard& keyboard() const noexcept { return keyboard_; }
  // The seat's key repeat: keys a second (0: none) and the delay before the first, in ms.
  int repeat_rate() const noexcept { return repeat_rate_; }
  int repeat_delay() const noexcept { return repeat_delay_; }

 private:
  struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    int scale = 1;
  };
  explicit WaylandWindow(Events& events) : events_(events) {}
  bool connect(std::string& why_not);
  bool make_surface(bool fullscreen, std::string& why_not);
  bool lost(const std::string& why);
  void update_scale();
  ShmBuffer* free_buffer();

  static void global(void* self, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void global_remove(void* self, wl_registry* registry, std::uint32_t name);
  static void output_scale(void* self, wl_output* output, std::int32_t factor);
  static void surface_enter(void* self, wl_surface* surface, wl_output* output);
  static void surface_leave(void* self, wl_surface* surface, wl_output* output);
  static void seat_capabilities(void* self, wl_seat* seat, std::uint32_t capabilities);
  static void keymap(void* self, wl_keyboard* k, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size);
  static void key_enter(void* self, wl_keyboard* k, std::uint32_t serial, wl_surface* s,
                        wl_array* keys);
  static void key_leave(void* self, wl_keyboard* k, std::uint32_t serial, wl_surface* s);
  static void key(void* self, wl_keyboard* k, std::uint32_t serial, std::uint32_t time,
                  std::uint32_t key, std::uint32_t state);
  static void modifiers(void* self, wl_keyboard* k, std::uint32_t serial, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  static void repeat_info(void* self, wl_keyboard* k, std::int32_t rate, std::int32_t delay);
  static void wm_ping(void* self, xdg_wm_base* base, std::uint32_t serial);
  static void surface_configure(void* self, xdg_surface* surface, std::uint32_t serial);
  static void toplevel_configure(void* self, xdg_toplevel* toplevel, std::int32_t w, std::int32_t h,
                                 wl_array* states);
  static void toplevel_close(void* self, xdg_toplevel* toplevel);

  Events& events_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::uint32_t seat_version_ = 0;
  wl_keyboard* keyboard_device_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdg_surface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  std::vector<Output> outputs_;
  std::vector<wl_output*> entered_;  // the outputs the window is shown on
  std::vector<std::unique_ptr<ShmBuffer>> buffers_;
  XkbKeyboard keyboard_;
  int repeat_rate_ = 25, repeat_delay_ = 600;
  int w_ = 0, h_ = 0;  // the window's size in the compositor's units
  int pending_w_ = 0, pending_h_ = 0;
  int scale_ = 1;
  bool fullscreen_ = false, pending_fullscreen_ = false;
  bool configured_ = false;
  bool flush_pending_ = false;  // requests wait for the socket to take them
  std::string lost_why_;
};

}  // namespace wf
