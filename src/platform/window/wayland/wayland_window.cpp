// SPDX-License-Identifier: MIT
#include "platform/window/wayland/wayland_window.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace wf {
namespace {

// The versions asked for: the oldest that has what is used (set_buffer_scale, the output's
// scale, the seat's repeat info), or what the compositor has when that is older.
constexpr std::uint32_t compositor_version = 4;
constexpr std::uint32_t output_version = 2;
constexpr std::uint32_t seat_version = 5;
constexpr std::uint32_t wm_base_version = 1;
constexpr int minimum_w = 640, minimum_h = 480;  // below it whole columns of pixels are lost

// Binding a version above the one offered is a protocol error that ends the connection, so the
// lower of the two is asked for.
template <class T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// The compositor's socket the environment names, for messages.
std::string socket_named() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::string socket = name && *name ? name : "wayland-0";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative name lies under the runtime directory: "wayland-1" with /run/user/1000 becomes
  // /run/user/1000/wayland-1. The fallback above keeps the string from being empty, which front()
  // needs.
  if (socket.front() != '/' && runtime && *runtime) socket = std::string(runtime) + "/" + socket;
  return "the Wayland compositor's socket " + socket + " (WAYLAND_DISPLAY)";
}

// Fills the listener slots of events that are not used. libwayland aborts when an event arrives
// for a null slot, so each slot needs a function of the matching signature.
template <class... A>
void ignore(void*, A...) {}

}  // namespace

// The size is stored before the surface is made because the first configure may leave the choice
// to the window. On failure the half-made window is destroyed on return; the destructor therefore
// tests each handle before using it.
std::unique_ptr<WaylandWindow> WaylandWindow::open(Events& events, int w, int h, bool fullscreen,
                                                   std::string& why_not) {
  std::unique_ptr<WaylandWindow> window(new WaylandWindow(events));
  window->w_ = w;
  window->h_ = h;
  if (!window->connect(why_not) || !window->make_surface(fullscreen, why_not)) return nullptr;
  return window;
}

// Objects go in the reverse order of their dependence: xdg-shell wants the toplevel gone before
// its xdg_surface, and that before the wl_surface. The display comes last, since every other
// object here lives on its connection.
WaylandWindow::~WaylandWindow() {
  buffers_.clear();
  if (toplevel_) xdg_toplevel_destroy(toplevel_);
  if (xdg_surface_) xdg_surface_destroy(xdg_surface_);
  if (surface_) wl_surface_destroy(surface_);
  if (keyboard_device_) {
    // The release request exists only from a certain seat version on; with an older seat only the
    // local object can be dropped.
    if (seat_version_ >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
      wl_keyboard_release(keyboard_device_);
    else
      wl_keyboard_destroy(keyboard_device_);
  }
  if (seat_) wl_seat_destroy(seat_);
  for (const Output& o : outputs_) wl_output_destroy(o.output);
  if (wm_base_) xdg_wm_base_destroy(wm_base_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) {
    // Sends the destroy requests still queued before the connection closes.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

bool WaylandWindow::connect(std::string& why_not) {
  display_ = wl_display_connect(nullptr);
  if (!display_) {
    why_not = "cannot open " + socket_named() + ": " + std::strerror(errno);
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener listener = {&WaylandWindow::global,
                                                &WaylandWindow::global_remove};
  // The listener has to be in place before the first roundtrip, which delivers the globals to
  // global(). The objects bound there send their own first events, and the second roundtrip waits
  // for those.
  wl_registry_add_listener(registry_, &listener, this);
  // The globals, then what they say of themselves (the outputs' scales, the seat's keyboard).
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
    why_not = socket_named() + " did not answer: " + std::strerror(errno);
    return false;
  }
  // Only what a window cannot do without is required. With no seat it still opens, but gets no
  // keys; with no output it stays at scale 1.
  const char* missing = !compositor_ ? "wl_compositor"
                        : !shm_      ? "wl_shm"
                        : !wm_base_  ? "xdg_wm_base (xdg-shell)"
                                     : nullptr;
  if (missing) {
    why_not = socket_named() + " offers no " + missing;
    return false;
  }
  return true;
}

bool WaylandWindow::make_surface(bool fullscreen, std::string& why_not) {
  surface_ = wl_compositor_create_surface(compositor_);
  static const wl_surface_listener surface_listener = {&WaylandWindow::surface_enter,
                                                       &WaylandWindow::surface_leave};
  wl_surface_add_listener(surface_, &surface_listener, this);
  xdg_surface_ = xdg_wm_base_get_xdg_surface(wm_base_, surface_);
  static const xdg_surface_listener xdg_listener = {&WaylandWindow::surface_configure};
  xdg_surface_add_listener(xdg_surface_, &xdg_listener, this);
  toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
  static const xdg_toplevel_listener toplevel_listener = {
      &WaylandWindow::toplevel_configure, &WaylandWindow::toplevel_close,
      &ignore<xdg_toplevel*, std::int32_t, std::int32_t>, &ignore<xdg_toplevel*, wl_array*>};
  xdg_toplevel_add_listener(toplevel_, &toplevel_listener, this);
  xdg_toplevel_set_title(toplevel_, "wireframe");
  xdg_toplevel_set_app_id(toplevel_, "wireframe");
  // These are surface units, before the buffer scale is applied.
  xdg_toplevel_set_min_size(toplevel_, minimum_w, minimum_h);
  if (fullscreen) xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  // A commit without a buffer asks for the first configure. xdg-shell forbids attaching a buffer
  // before that configure is acknowledged, hence the loop below, which ends when
  // surface_configure() sets configured_.
  wl_surface_commit(surface_);
  while (!configured_)
    if (wl_display_dispatch(display_) < 0) {
      why_not = socket_named() + " did not show the window: " + std::strerror(errno);
      return false;
    }
  return true;
}

// Keeps the first reason only, so later failures on the same dead connection do not hide it. It
// returns false so that callers can pass the result straight on.
bool WaylandWindow::lost(const std::string& why) {
  if (lost_why_.empty()) lost_why_ = why;
  return false;
}

// One turn of the event loop: send what is queued, sleep until the compositor, wake_fd or the
// timeout ends the wait, then read and dispatch. The listeners, and through them events_, run
// inside this call. A negative timeout_ms waits without limit, and a negative wake_fd is left out
// of the poll. Once the connection is lost, each further call returns false at once.
bool WaylandWindow::wait(int timeout_ms, int wake_fd) {
  if (!lost_why_.empty()) return false;
  const std::string gone = socket_named() + " went away (its connection ended)";
  // Preparing to read fails while events are still queued, so they are dispatched until the queue
  // is empty. Once it succeeds, each path must either read or cancel.
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) return lost(gone);
  // What the socket does not take now goes when it can (it is then polled for writing too).
  flush_pending_ = wl_display_flush(display_) < 0;
  // EAGAIN only means that the socket is full; other errors mean the connection is gone.
  if (flush_pending_ && errno != EAGAIN) {
    wl_display_cancel_read(display_);
    return lost(gone);
  }
  pollfd fds[2] = {{wl_display_get_fd(display_), short(POLLIN | (flush_pending_ ? POLLOUT : 0)), 0},
                   {wake_fd, POLLIN, 0}};
  const int ready = ::poll(fds, wake_fd >= 0 ? 2 : 1, timeout_ms);
  // A hang-up or error is read as well, so that the read reports the failure. If the socket is
  // merely writable, the prepared read is cancelled instead.
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    if (wl_display_read_events(display_) < 0) return lost(gone);
  } else {
    wl_display_cancel_read(display_);
  }
  if (ready > 0 && wake_fd >= 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    // Empties the descriptor so that the next poll does not wake for old bytes. The loop stops
    // only when read() returns 0 or fails, so wake_fd must be non-blocking.
    while (::read(wake_fd, drain, sizeof drain) > 0) {
    }
  }
  if (wl_display_dispatch_pending(display_) < 0) return lost(gone);
  // Listeners may have queued answers, such as a pong or an acknowledged configure; they go out
  // now instead of waiting for the next turn.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) return lost(gone);
  return true;
}

void WaylandWindow::set_title(const std::string& title) {
  xdg_toplevel_set_title(toplevel_, title.c_str());
  wl_display_flush(display_);
}

// fullscreen_ is not touched here: it changes only in surface_configure(), so it shows what the
// compositor granted and not what was asked.
void WaylandWindow::set_fullscreen(bool fullscreen) {
  // The compositor answers with a configure that says what it did.
  if (fullscreen)
    xdg_toplevel_set_fullscreen(toplevel_, nullptr);
  else
    xdg_toplevel_unset_fullscreen(toplevel_);
  wl_display_flush(display_);
}

// Gives a buffer of the current size that the compositor is not reading, or nullptr. buffers_
// keeps ownership, and the pointer holds until a later call drops that buffer.
ShmBuffer* WaylandWindow::free_buffer() {
  const int w = buffer_w(), h = buffer_h();
  // Buffers of another size go once the compositor no longer reads them.
  std::erase_if(buffers_, [&](const std::unique_ptr<ShmBuffer>& b) {
    // A busy buffer of the old size stays and counts towards the two, so after a resize there may
    // be nothing to draw into until a release arrives.
    return !b->busy() && (b->w() != w || b->h() != h);
  });
  // Idle buffers of the wrong size are gone by now, so an idle one found here has the right size.
  for (const auto& b : buffers_)
    if (!b->busy()) return b.get();
  // Two are enough: one shown, one drawn.
  if (buffers_.size() >= 2) return nullptr;
  std::unique_ptr<ShmBuffer> b = ShmBuffer::make(shm_, w, h);
  if (!b) return nullptr;
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

// Tells whether draw() could find a buffer, without making one. An idle buffer of an old size does
// not stand in the way, since free_buffer() replaces it.
bool WaylandWindow::can_draw() const noexcept {
  if (!configured_ || !lost_why_.empty()) return false;
  return std::count_if(buffers_.begin(), buffers_.end(),
                       [](const std::unique_ptr<ShmBuffer>& b) { return b->busy(); }) < 2;
}

// False means nothing was shown: the window is not configured, the connection is lost, or no
// buffer could be had. The painter is then not called.
bool WaylandWindow::draw(const Painter& paint) {
  if (!configured_ || !lost_why_.empty()) return false;
  ShmBuffer* b = free_buffer();
  if (!b) return false;
  paint(b->pixels(), b->w(), b->h());
  // The scale is pending state like the buffer and takes effect with the same commit, so the
  // compositor does not pair a new buffer with an old scale.
  wl_surface_set_buffer_scale(surface_, scale_);
  wl_surface_attach(surface_, b->buffer(), 0, 0);
  // Damage is given in buffer pixels here, so the buffer's own size serves without dividing by the
  // scale.
  wl_surface_damage_buffer(surface_, 0, 0, b->w(), b->h());
  wl_surface_commit(surface_);
  // A release is only handled while events are dispatched, so it cannot come between the commit
  // and this mark.
  b->set_busy();
  wl_display_flush(display_);
  return true;
}

// Takes the largest scale among the outputs the window is on, so the picture is sharp on the
// finest: across outputs of scale 1 and 2 it is 2, on none it is 1. A redraw is asked for only
// when the result changes.
void WaylandWindow::update_scale() {
  int scale = 1;
  for (wl_output* entered : entered_)
    for (const Output& o : outputs_)
      if (o.output == entered) scale = std::max(scale, o.scale);
  if (scale == scale_) return;
  scale_ = scale;
  events_.redraw();
}

// Runs once for each global, at the start and again when one appears later, such as a newly
// plugged output. For all but outputs the first one bound is kept. The listeners are static
// because libwayland keeps their address, not a copy.
void WaylandWindow::global(void* self, wl_registry* registry, std::uint32_t name,
                           const char* interface, std::uint32_t version) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  const std::string is = interface;
  if (is == wl_compositor_interface.name && !w.compositor_) {
    w.compositor_ =
        bind<wl_compositor>(registry, name, &wl_compositor_interface, version, compositor_version);
  } else if (is == wl_shm_interface.name && !w.shm_) {
    w.shm_ = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (is == xdg_wm_base_interface.name && !w.wm_base_) {
    w.wm_base_ =
        bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, wm_base_version);
    static const xdg_wm_base_listener listener = {&WaylandWindow::wm_ping};
    xdg_wm_base_add_listener(w.wm_base_, &listener, self);
  } else if (is == wl_seat_interface.name && !w.seat_) {
    // The first seat: the one the compositor types into.
    w.seat_version_ = std::min(version, seat_version);
    w.seat_ = bind<wl_seat>(registry, name, &wl_seat_interface, version, seat_version);
    static const wl_seat_listener listener = {&WaylandWindow::seat_capabilities,
                                              &ignore<wl_seat*, const char*>};
    wl_seat_add_listener(w.seat_, &listener, self);
  } else if (is == wl_output_interface.name && version >= 2) {
    // The global's name is stored with the output because its removal is announced by that name
    // alone.
    Output o{bind<wl_output>(registry, name, &wl_output_interface, version, output_version), name,
             1};
    static const wl_output_listener listener = {
        &ignore<wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                const char*, const char*, std::int32_t>,
        &ignore<wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t>,
        &ignore<wl_output*>,
        &WaylandWindow::output_scale,
        &ignore<wl_output*, const char*>,
        &ignore<wl_output*, const char*>};
    wl_output_add_listener(o.output, &listener, self);
    w.outputs_.push_back(o);
  }
}

// Removal is followed up for outputs only; another name finds nothing and is ignored.
void WaylandWindow::global_remove(void* self, wl_registry*, std::uint32_t name) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  const auto gone = std::find_if(w.outputs_.begin(), w.outputs_.end(),
                                 [name](const Output& o) { return o.name == name; });
  if (gone == w.outputs_.end()) return;
  // Must happen before the output is destroyed, or entered_ would keep a dangling pointer that a
  // later output could come to match.
  std::erase(w.entered_, gone->output);
  wl_output_destroy(gone->output);
  w.outputs_.erase(gone);
  w.update_scale();
}

void WaylandWindow::output_scale(void* self, wl_output* output, std::int32_t factor) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  // The factor is held to 1 to 8, so a 0 or a negative value cannot reach the buffer scale.
  for (Output& o : w.outputs_)
    if (o.output == output) o.scale = std::clamp(factor, 1, 8);
  w.update_scale();
}

void WaylandWindow::surface_enter(void* self, wl_surface*, wl_output* output) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  if (std::find(w.entered_.begin(), w.entered_.end(), output) == w.entered_.end())
    w.entered_.push_back(output);
  w.update_scale();
}

void WaylandWindow::surface_leave(void* self, wl_surface*, wl_output* output) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  std::erase(w.entered_, output);
  w.update_scale();
}

// Sent again whenever the seat's devices change, so the keyboard may come and go while the window
// is open. Setting the pointer back to null lets a later one be taken up again.
void WaylandWindow::seat_capabilities(void* self, wl_seat* seat, std::uint32_t capabilities) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  const bool has = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (has && !w.keyboard_device_) {
    w.keyboard_device_ = wl_seat_get_keyboard(seat);
    static const wl_keyboard_listener listener = {
        &WaylandWindow::keymap, &WaylandWindow::key_enter, &WaylandWindow::key_leave,
        &WaylandWindow::key,    &WaylandWindow::modifiers, &WaylandWindow::repeat_info};
    wl_keyboard_add_listener(w.keyboard_device_, &listener, self);
  } else if (!has && w.keyboard_device_) {
    if (w.seat_version_ >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
      wl_keyboard_release(w.keyboard_device_);
    else
      wl_keyboard_destroy(w.keyboard_device_);
    w.keyboard_device_ = nullptr;
    w.keyboard_.drop_keymap();
    // With the device gone no key releases will follow, so the owner is told as if the window had
    // lost the keyboard.
    w.events_.keyboard_left();
  }
}

// The descriptor arrives owned by this process: for a format that is not understood it is closed
// here, otherwise it is handed to set_keymap() with its size.
void WaylandWindow::keymap(void* self, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                           std::uint32_t size) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    w.keyboard_.drop_keymap();
    return;
  }
  w.keyboard_.set_keymap(fd, size);
}

// Keys held as the window gets the keyboard were pressed elsewhere: none is typed.
void WaylandWindow::key_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}

// Keys still held when focus goes send no release to this window; this notice is what tells the
// owner to stop counting on one.
void WaylandWindow::key_leave(void* self, wl_keyboard*, std::uint32_t, wl_surface*) {
  static_cast<WaylandWindow*>(self)->events_.keyboard_left();
}

// The key is the kernel's raw code, passed on unchanged; keycodes in an xkb keymap are 8 higher.
void WaylandWindow::key(void* self, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                        std::uint32_t state) {
  static_cast<WaylandWindow*>(self)->events_.key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}

void WaylandWindow::modifiers(void* self, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                              std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  static_cast<WaylandWindow*>(self)->keyboard_.set_modifiers(depressed, latched, locked, group);
}

// The rate is in keys per second and 0 turns repeating off; the delay is in milliseconds. At a
// rate of 25 a key repeats every 40 ms, and the cap of 1000 keeps that interval at 1 ms or more.
void WaylandWindow::repeat_info(void* self, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  w.repeat_rate_ = std::clamp(rate, 0, 1000);
  w.repeat_delay_ = std::clamp(delay, 0, 60000);
}

// A compositor may treat a window that does not answer as hung. The answer is given during
// dispatch, so it depends on wait() being called regularly.
void WaylandWindow::wm_ping(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

// Only notes what is proposed; surface_configure(), which closes the sequence, puts it into
// effect. The states come as a complete list each time, so fullscreen starts as false and is set
// only if listed.
void WaylandWindow::toplevel_configure(void* self, xdg_toplevel*, std::int32_t w, std::int32_t h,
                                       wl_array* states) {
  WaylandWindow& window = *static_cast<WaylandWindow*>(self);
  window.pending_w_ = w;
  window.pending_h_ = h;
  window.pending_fullscreen_ = false;
  // The array's size is in bytes: 8 bytes hold two states.
  const std::uint32_t* state = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof *state; ++i)
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) window.pending_fullscreen_ = true;
}

void WaylandWindow::surface_configure(void* self, xdg_surface* surface, std::uint32_t serial) {
  WaylandWindow& w = *static_cast<WaylandWindow*>(self);
  // The acknowledgement must precede the commit that answers this configure, which is the next
  // draw() at the new size.
  xdg_surface_ack_configure(surface, serial);
  // 0: the window's own size is kept.
  if (w.pending_w_ > 0) w.w_ = w.pending_w_;
  if (w.pending_h_ > 0) w.h_ = w.pending_h_;
  w.fullscreen_ = w.pending_fullscreen_;
  w.configured_ = true;
  w.events_.redraw();
}

// Only passes the wish on; the window stays open until its owner destroys it.
void WaylandWindow::toplevel_close(void* self, xdg_toplevel*) {
  static_cast<WaylandWindow*>(self)->events_.close_asked();
}

}  // namespace wf
