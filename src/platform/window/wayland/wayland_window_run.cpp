// SPDX-License-Identifier: MIT
#include "platform/window/wayland/wayland_window_run.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "machine/display.hpp"
#include "platform/window/sdl/keys_overlay.hpp"
#include "platform/window/sdl/library_pinning.hpp"
#include "platform/window/sdl/window_key_text.hpp"
#include "platform/window/wayland/software_picture.hpp"
#include "platform/window/wayland/wayland_keys.hpp"
#include "platform/window/window_settings.hpp"

namespace wf {
namespace {

constexpr std::int64_t message_ms = 4000;
constexpr std::int64_t refresh_ms = 16;  // a new picture at most this often while typing
// The window as the SDL window starts: the screen at 4:3, half as large again.
constexpr int initial_w = 960, initial_h = 720;
// The window's own keys, shown in the title for a while at start: nothing else in the window
// tells of them.
constexpr const char* keys_hint =
    "wireframe - F1 the window's keys: Alt+Enter full screen, Alt+I scaling, Alt+S screenshot";

std::int64_t now_ms() noexcept {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool set(const char* name) noexcept {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool WaylandWindowRun::wanted() noexcept { return set("WAYLAND_DISPLAY") && !set("DISPLAY"); }

std::unique_ptr<WaylandWindowRun> WaylandWindowRun::open(const wf_window_host& host,
                                                         std::string& why_not) {
  std::unique_ptr<WaylandWindowRun> run(new WaylandWindowRun(host));
  run->colour_ = host.start.colour < host.colour_count ? host.start.colour : 0;
  run->sound_on_ = host.start.sound != 0;
  run->scaling_ = host.start.scaling == WF_WINDOW_INTEGER ? Scaling::integer : Scaling::sharp;
  // A remembered size is asked for; Wayland gives a window no place of its own choosing.
  int w = initial_w, h = initial_h;
  const WindowSize remembered{int(std::min<std::uint32_t>(host.start.w, 1u << 30)),
                              int(std::min<std::uint32_t>(host.start.h, 1u << 30))};
  if ((host.start.given & WF_WINDOW_SIZE_GIVEN) && size_kept(remembered)) {
    w = remembered.w;
    h = remembered.h;
  }
  run->window_ = WaylandWindow::open(*run, w, h, host.start.fullscreen != 0, why_not);
  if (!run->window_) return nullptr;
  run->say(keys_hint);
  run->present();
  return run;
}

WaylandWindowRun::~WaylandWindowRun() {
  speaker_.reset();
  window_.reset();
}

std::uint32_t WaylandWindowRun::lit() const noexcept {
  return 0xFF000000u | (host_.colour_count ? host_.colours[colour_] : 0xFFFFFFu);
}

wf_window_settings WaylandWindowRun::settings() const {
  // The size and place remembered stay as they were: the compositor, not the user, may have
  // sized the window here (tiling), and it has no place a client learns.
  wf_window_settings now = host_.start;
  now.colour = colour_;
  now.scaling = scaling_ == Scaling::integer ? WF_WINDOW_INTEGER : WF_WINDOW_SHARP;
  now.fullscreen = window_->fullscreen() ? 1 : 0;
  now.sound = sound_on_ ? 1 : 0;
  return now;
}

bool WaylandWindowRun::open_sound(std::string& why_not) {
  // The run's signals are the program's: SDL must not turn SIGINT or SIGTERM into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!speaker_) speaker_ = WindowSpeaker::open(why_not);
  pin_loaded_libraries();
  return speaker_ != nullptr;
}

void WaylandWindowRun::close(const std::string& why) {
  if (closed_) return;
  closed_ = true;
  host_.closed(host_.context, why.c_str());
}

void WaylandWindowRun::close_if_lost(bool connected) {
  if (!connected) close(window_->lost_why());
}

void WaylandWindowRun::take_in() {
  if (closed_) return;
  close_if_lost(window_->take_in());
  if (!closed_) tick();
}

void WaylandWindowRun::wait(std::int32_t ms) {
  if (closed_) return;
  if (ms < 0 && dirty_)
    present();  // nothing typed waits: the screen the program waits at is shown
  else
    present_when_due();
  const std::int64_t now = now_ms();
  std::int64_t deadline = next_deadline();
  if (ms >= 0 && (deadline == 0 || now + ms < deadline)) deadline = now + ms;
  const int timeout = deadline == 0 ? -1 : int(std::clamp<std::int64_t>(deadline - now, 0, 60000));
  close_if_lost(window_->wait(timeout, host_.wake_fd));
  if (!closed_) tick();
}

std::int64_t WaylandWindowRun::next_deadline() const noexcept {
  std::int64_t next = 0;
  auto consider = [&next](std::int64_t t) {
    if (t != 0 && (next == 0 || t < next)) next = t;
  };
  consider(message_until_);
  if (repeat_key_) consider(repeat_at_);
  if (dirty_ && window_->can_draw())
    consider(std::max<std::int64_t>(1, presented_at_ + refresh_ms));
  return next;
}

void WaylandWindowRun::tick() {
  const std::int64_t now = now_ms();
  if (message_until_ != 0 && now >= message_until_) end_message();
  if (repeat_key_ && now >= repeat_at_) {
    const int rate = window_->repeat_rate();
    repeat_at_ = now + (rate > 0 ? std::max(1, 1000 / rate) : 0);
    if (rate > 0)
      press(repeat_key_, true);
    else
      repeat_key_ = 0;
  }
  present_when_due();
}

void WaylandWindowRun::present() {
  if (closed_) return;
  const bool drawn = window_->draw([this](std::span<std::uint32_t> pixels, int w, int h) {
    paint_window(shown_, scaling_, lit(), w, h, pixels, w);
  });
  if (!drawn) return;  // drawn when the compositor frees a buffer
  dirty_ = false;
  presented_at_ = now_ms();
}

void WaylandWindowRun::present_when_due() {
  if (dirty_ && now_ms() >= presented_at_ + refresh_ms) present();
}

void WaylandWindowRun::set_frame(const Frame& frame) {
  shown_ = frame;
  dirty_ = true;
}

void WaylandWindowRun::show(const Frame& frame, wf_window_moment moment,
                            const wf_window_cursor* cursor) {
  if (closed_) return;
  latest_ = frame;
  set_frame(keys_shown_ ? with_window_keys(frame) : frame);
  plain_ = frame;
  if (moment == WF_WINDOW_KEY_WAIT && cursor)  // inverted once more, the screen without it
    invert_cursor(plain_, CursorMark{cursor->x, cursor->y, cursor->w, cursor->h});
  if (moment == WF_WINDOW_END)
    present();
  else
    present_when_due();
}

void WaylandWindowRun::hold(const std::string& title) {
  if (closed_) return;
  // The hint replaces a message still shown (the keys at start): it is what matters now.
  end_message();
  set_title(title);
  present();
}

void WaylandWindowRun::set_title(const std::string& title) {
  title_ = title;
  if (message_until_ == 0) window_->set_title(title_);
}

void WaylandWindowRun::say(const std::string& message) {
  message_until_ = now_ms() + message_ms;
  window_->set_title(message.rfind("wireframe", 0) == 0 ? message : "wireframe - " + message);
}

void WaylandWindowRun::end_message() {
  if (message_until_ == 0) return;
  message_until_ = 0;
  window_->set_title(title_);
}

void WaylandWindowRun::key(std::uint32_t key, bool pressed) {
  if (!pressed) {
    if (key == repeat_key_) repeat_key_ = 0;
    return;
  }
  repeat_key_ = 0;
  press(key, false);
}

void WaylandWindowRun::press(std::uint32_t key, bool repeated) {
  if (closed_) return;
  const std::optional<KeyPress> p = window_->keyboard().press(key);
  if (!p || is_modifier_key(p->sym)) return;
  // The keys shown over the screen go at the next key, which does nothing else.
  if (keys_shown_) {
    show_keys(false);
    return;
  }
  // A key of the window's own is not the key that closes the window after an error.
  if (!p->mods.alt) host_.key_down(host_.context);
  const WindowKey k = wayland_window_key(*p);
  const std::optional<KeyPair> text =
      k.action == WindowAction::none ? typed_text(*p) : std::nullopt;
  if (text)
    type(*text);
  else if (!repeated || k.action == WindowAction::key)
    act(k);
  // Held keys that type repeat at the seat's pace; the window's own keys never do.
  const bool types = text || k.action == WindowAction::key;
  if (!repeated && types && p->repeats && window_->repeat_rate() > 0) {
    repeat_key_ = key;
    repeat_at_ = now_ms() + window_->repeat_delay();
  }
}

void WaylandWindowRun::type(KeyPair key) {
  if (!host_.push_key(host_.context, key.code, key.scan) && speaker()) speaker()->beep();
}

void WaylandWindowRun::step_colour() {
  if (host_.colour_count == 0) return;
  colour_ = (colour_ + 1) % host_.colour_count;
  dirty_ = true;
  present();
  say(colour_said(colour_));
}

void WaylandWindowRun::toggle_sound() {
  if (speaker_) {
    sound_on_ = !sound_on_;
    if (!sound_on_) speaker_->silence();
  }
  say(sound_said(speaker_ != nullptr, sound_on_));
}

void WaylandWindowRun::show_keys(bool shown) {
  keys_shown_ = shown;
  set_frame(shown ? with_window_keys(latest_) : latest_);
  present();
}

void WaylandWindowRun::screenshot() {
  const int w = window_->buffer_w(), h = window_->buffer_h();
  const PictureLayout layout = picture_layout(scaling_, w, h);
  const std::uint32_t colour = host_.colour_count ? host_.colours[colour_] : 0xFFFFFFu;
  wf_window_picture picture{nullptr, std::uint32_t(layout.rect.w), std::uint32_t(layout.rect.h),
                            plain_.data(), colour};
  // A picture bigger than any screen is drawn by the host from the frame.
  std::vector<std::uint8_t> rgb;
  if (picture.w <= WF_WINDOW_PICTURE_MAX_W && picture.h <= WF_WINDOW_PICTURE_MAX_H &&
      layout.rect.w > 0 && layout.rect.h > 0) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    paint_window(plain_, scaling_, lit(), w, h, pixels, w);
    rgb.reserve(std::size_t(layout.rect.w) * std::size_t(layout.rect.h) * 3);
    for (int y = layout.rect.y; y < layout.rect.y + layout.rect.h; ++y)
      for (int x = layout.rect.x; x < layout.rect.x + layout.rect.w; ++x) {
        const std::uint32_t p = pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
        rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
      }
    picture.rgb = rgb.data();
  }
  char said[WF_WINDOW_TEXT_BYTES] = "";
  host_.save_screenshot(host_.context, &picture, said);
  say(said);
}

void WaylandWindowRun::act(WindowKey key) {
  switch (key.action) {
    case WindowAction::none:
      break;
    case WindowAction::key:
      type(key.key);
      break;
    case WindowAction::break_key:
      host_.press_break(host_.context);
      break;
    case WindowAction::toggle_fullscreen:
      // The compositor's answer (a configure) says whether it did.
      window_->set_fullscreen(!window_->fullscreen());
      say(!window_->fullscreen() ? "full screen (Alt+Enter or F11 for a window)"
                                 : "in a window (Alt+Enter or F11 for full screen)");
      break;
    case WindowAction::toggle_scaling:
      scaling_ = scaling_ == Scaling::sharp ? Scaling::integer : Scaling::sharp;
      dirty_ = true;
      present();
      say(scaling_ == Scaling::integer
              ? "integer scaling: whole multiples of 640 x 480 (Alt+I for sharp)"
              : "sharp scaling: the whole window (Alt+I for integer)");
      break;
    case WindowAction::step_colour:
      step_colour();
      break;
    case WindowAction::toggle_sound:
      toggle_sound();
      break;
    case WindowAction::show_keys:
      show_keys(true);
      break;
    case WindowAction::screenshot:
      screenshot();
      break;
    case WindowAction::paste:
      say("no paste in this window (the clipboard is read on X only)");
      break;
  }
}

}  // namespace wf
