// SPDX-License-Identifier: MIT
#include "platform/window/sdl/sdl_window_run.hpp"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "machine/display.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/keys/keys.hpp"
#include "platform/window/sdl/alt_gr.hpp"
#include "platform/window/sdl/display_loss.hpp"
#include "platform/window/sdl/keys_overlay.hpp"
#include "platform/window/sdl/library_pinning.hpp"
#include "platform/window/sdl/window_key_text.hpp"

namespace wf {
namespace {

constexpr std::uint64_t message_ms = 4000;
// The window's own keys, shown in the title for a while at start: nothing else in the window
// tells of them.
constexpr const char* keys_hint =
    "wireframe - F1 the window's keys: Alt+Enter full screen, Alt+I scaling, Alt+S screenshot, "
    "Alt+V paste";
// The longest one wait for an event lasts: SDL's wait does not end when the display goes away
// (it spins on the hung-up connection), so a wait with nothing due looks again this often.
constexpr std::uint64_t display_check_ms = 250;

// The display the environment names, for messages: the X display, or the Wayland
// compositor's socket (a name in XDG_RUNTIME_DIR, or a path).
std::string display_named(bool x11, const char* name) {
  if (x11) return std::string("the X display ") + name + " (DISPLAY)";
  std::string socket = name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (socket.front() != '/' && runtime && *runtime) socket = std::string(runtime) + "/" + socket;
  return "the Wayland compositor's socket " + socket + " (WAYLAND_DISPLAY)";
}

// A real display, asked for by name: with no display at all SDL would otherwise be content with
// a driver that draws nowhere.
bool start_video(std::string& why_not) {
  const char* drivers[] = {"x11", "wayland"};
  const char* needs[] = {"DISPLAY", "WAYLAND_DISPLAY"};
  why_not = "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  for (int i = 0; i < 2; ++i) {
    const char* env = std::getenv(needs[i]);
    if (!env || !*env) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers[i]);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why_not = "cannot open " + display_named(i == 0, env) + ": " + SDL_GetError();
      continue;
    }
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (chosen && std::string(chosen) == drivers[i]) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why_not = "SDL chose no real video driver";
  }
  return false;
}

bool is_modifier(SDL_Keycode sym) noexcept {
  return (sym >= SDLK_LCTRL && sym <= SDLK_RGUI) || sym == SDLK_MODE || sym == SDLK_CAPSLOCK ||
         sym == SDLK_NUMLOCKCLEAR;
}

}  // namespace

std::unique_ptr<SdlWindowRun> SdlWindowRun::open(const wf_window_host& host, std::string& why_not) {
  // The run's signals are the program's: SDL must not turn SIGINT or SIGTERM into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(0) != 0) {
    why_not = SDL_GetError();
    return nullptr;
  }
  if (!start_video(why_not)) {
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<SdlWindowRun> run(new SdlWindowRun(host));
  run->colour_ = host.start.colour < host.colour_count ? host.start.colour : 0;
  run->sound_on_ = host.start.sound != 0;
  const std::uint32_t lit = host.colour_count ? host.colours[run->colour_] : 0xFFFFFFu;
  const Scaling scaling =
      host.start.scaling == WF_WINDOW_INTEGER ? Scaling::integer : Scaling::sharp;
  std::optional<WindowSize> size;
  std::optional<WindowPosition> position;
  if ((host.start.given & WF_WINDOW_SIZE_GIVEN) &&
      host.start.w <= std::uint32_t(window_coordinate_limit) &&
      host.start.h <= std::uint32_t(window_coordinate_limit))
    size = WindowSize{int(host.start.w), int(host.start.h)};
  if (host.start.given & WF_WINDOW_POSITION_GIVEN)
    position = WindowPosition{host.start.x, host.start.y};
  run->window_ =
      Window::open(0xFF000000u | lit, scaling, host.start.fullscreen != 0, size, position, why_not);
  if (!run->window_) return nullptr;
  watch_display_loss(run->window_->handle());
  run->right_alt_is_altgr_ = right_alt_is_altgr(run->window_->handle());
  run->wake_event_ = SDL_RegisterEvents(1);
  if (run->wake_event_ != Uint32(-1))
    run->wake_ = std::make_unique<WakeEvents>(host.wake_fd, run->wake_event_, WF_WINDOW_ANSWER_MS,
                                              &cut_display_off);
  SDL_StartTextInput();
  run->window_->show_message(keys_hint, SDL_GetTicks64(), message_ms);
  pin_loaded_libraries();
  return run;
}

SdlWindowRun::~SdlWindowRun() {
  wake_.reset();
  speaker_.reset();
  // The window goes with the errors about it taken here; SDL's own end of the display is left
  // to the end of the process: it would put Xlib's error handler back first, which ends the
  // process on a late error about the window just taken down.
  window_.reset();
  settle_display();
}

wf_window_settings SdlWindowRun::settings() const {
  wf_window_settings now = host_.start;
  now.colour = colour_;
  now.scaling = window_->scaling() == Scaling::integer ? WF_WINDOW_INTEGER : WF_WINDOW_SHARP;
  now.fullscreen = window_->fullscreen() ? 1 : 0;
  now.sound = sound_on_ ? 1 : 0;
  now.given = 0;
  if (const auto size = window_->user_size()) {
    now.given |= WF_WINDOW_SIZE_GIVEN;
    now.w = std::uint32_t(size->w);
    now.h = std::uint32_t(size->h);
  }
  if (const auto position = window_->user_position()) {
    now.given |= WF_WINDOW_POSITION_GIVEN;
    now.x = position->x;
    now.y = position->y;
  }
  return now;
}

bool SdlWindowRun::open_sound(std::string& why_not) {
  if (!speaker_) speaker_ = WindowSpeaker::open(why_not);
  return speaker_ != nullptr;
}

void SdlWindowRun::close(const std::string& why) {
  if (closed_) return;
  closed_ = true;
  host_.closed(host_.context, why.c_str());
}

void SdlWindowRun::close_if_lost() {
  if (closed_ || !display_lost()) return;
  const char* name = std::getenv("DISPLAY");
  const std::string display = std::string("the display ") + (name && *name ? name : "");
  switch (display_loss()) {
    case DisplayLoss::window:
      close("the window was destroyed by another program (" + display + " is still there)");
      break;
    case DisplayLoss::silent:
      close(display + " did not answer within " + std::to_string(WF_WINDOW_ANSWER_MS / 1000) +
            " s after a signal");
      break;
    case DisplayLoss::connection:
    case DisplayLoss::none:
      close(display + " went away (its connection ended)");
      break;
  }
}

void SdlWindowRun::take_in() {
  close_if_lost();
  SDL_Event e;
  while (!closed_ && SDL_PollEvent(&e)) handle(e);
  if (!closed_) window_->tick(SDL_GetTicks64());
}

void SdlWindowRun::wait(std::int32_t ms) {
  if (closed_) return;
  if (ms < 0)
    window_->present_if_new();  // nothing typed waits: the screen the program waits at is shown
  else
    window_->present_when_due(SDL_GetTicks64());
  wait_event(ms < 0 ? 0 : SDL_GetTicks64() + std::uint64_t(ms));
}

void SdlWindowRun::wait_event(std::uint64_t until_ms) {
  std::uint64_t deadline = window_->next_deadline();
  if (until_ms != 0 && (deadline == 0 || until_ms < deadline)) deadline = until_ms;
  const std::uint64_t now = SDL_GetTicks64();
  std::uint64_t wait_ms = display_check_ms;
  if (deadline != 0) wait_ms = std::min(wait_ms, deadline > now ? deadline - now : 0);
  SDL_Event e;
  const bool got = SDL_WaitEventTimeout(&e, int(wait_ms)) != 0;
  close_if_lost();
  if (got && !closed_) handle(e);
  if (!closed_) window_->tick(SDL_GetTicks64());
}

void SdlWindowRun::show(const Frame& frame, wf_window_moment moment,
                        const wf_window_cursor* cursor) {
  if (closed_) return;
  latest_ = frame;
  window_->set_frame(keys_shown_ ? with_window_keys(frame) : frame);
  plain_ = frame;
  if (moment == WF_WINDOW_KEY_WAIT && cursor)  // inverted once more, the screen without it
    invert_cursor(plain_, CursorMark{cursor->x, cursor->y, cursor->w, cursor->h});
  if (moment == WF_WINDOW_END)
    window_->present();
  else
    window_->present_when_due(SDL_GetTicks64());
  close_if_lost();  // a display that stopped answering may have been given up meanwhile
}

void SdlWindowRun::hold(const std::string& title) {
  if (closed_) return;
  // The hint replaces a message still shown (the keys at start): it is what matters now.
  window_->end_message();
  window_->set_title(title);
  window_->present();
  close_if_lost();
}

void SdlWindowRun::type(KeyPair key) {
  if (!host_.push_key(host_.context, key.code, key.scan) && speaker()) speaker()->beep();
}

void SdlWindowRun::say(const std::string& message) {
  window_->show_message("wireframe - " + message, SDL_GetTicks64(), message_ms);
}

void SdlWindowRun::step_colour() {
  if (host_.colour_count == 0) return;
  colour_ = (colour_ + 1) % host_.colour_count;
  window_->set_lit(0xFF000000u | host_.colours[colour_]);
  say(colour_said(colour_));
}

void SdlWindowRun::toggle_sound() {
  if (speaker_) {
    sound_on_ = !sound_on_;
    if (!sound_on_) speaker_->silence();
  }
  say(sound_said(speaker_ != nullptr, sound_on_));
}

void SdlWindowRun::show_keys(bool shown) {
  keys_shown_ = shown;
  window_->set_frame(shown ? with_window_keys(latest_) : latest_);
  window_->present();
}

void SdlWindowRun::paste() {
  // Printable ASCII and line ends only; a CR LF pair is one Enter.
  char* text = SDL_GetClipboardText();
  if (!text) return;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' && p[1] == '\n') continue;
    if (*p == '\r' || *p == '\n')
      type(*key_for_name("Enter"));
    else if (auto k = key_for_char(*p))
      type(*k);
  }
  SDL_free(text);
}

void SdlWindowRun::screenshot() {
  const std::uint64_t now = SDL_GetTicks64();
  const std::uint32_t lit = host_.colour_count ? host_.colours[colour_] : 0xFFFFFFu;
  wf_window_picture picture{nullptr, std::uint32_t(window_->picture_w()),
                            std::uint32_t(window_->picture_h()), plain_.data(), lit};
  // A picture bigger than any screen is drawn by the host from the frame, so that Alt+S takes
  // neither seconds nor gigabytes here.
  Window::Picture shown;
  if (picture.w <= WF_WINDOW_PICTURE_MAX_W && picture.h <= WF_WINDOW_PICTURE_MAX_H) {
    shown = window_->capture(plain_);
    if (shown.rgb.empty()) {
      window_->show_message(std::string("wireframe - no screenshot: ") + SDL_GetError(), now,
                            message_ms);
      return;
    }
    picture = {shown.rgb.data(), std::uint32_t(shown.w), std::uint32_t(shown.h), plain_.data(),
               lit};
  }
  char said[WF_WINDOW_TEXT_BYTES] = "";
  host_.save_screenshot(host_.context, &picture, said);
  window_->show_message(std::string("wireframe - ") + said, now, message_ms);
}

void SdlWindowRun::act(WindowKey key) {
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
      window_->toggle_fullscreen();
      say(window_->fullscreen() ? "full screen (Alt+Enter or F11 for a window)"
                                : "in a window (Alt+Enter or F11 for full screen)");
      break;
    case WindowAction::toggle_scaling:
      window_->toggle_scaling();
      say(window_->scaling() == Scaling::integer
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
      paste();
      break;
  }
}

void SdlWindowRun::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      close("");
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        close("");
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
               e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        window_->present();
      break;
    case SDL_KEYMAPCHANGED:
      right_alt_is_altgr_ = right_alt_is_altgr(window_->handle());
      break;
    case SDL_MOUSEMOTION:
      window_->pointer_moved(SDL_GetTicks64());
      break;
    case SDL_KEYDOWN: {
      const Uint16 mods = e.key.keysym.mod;
      drop_text_ = is_alt_combination(mods, right_alt_is_altgr_);
      drop_text_time_ = e.key.timestamp;
      // A modifier alone, or a key of the window's own, is not the key that closes the window
      // after an error.
      if (is_modifier(e.key.keysym.sym)) break;
      // The keys shown over the screen go at the next key, which does nothing else.
      if (keys_shown_) {
        show_keys(false);
        drop_text_ = true;
        break;
      }
      if (!drop_text_) host_.key_down(host_.context);
      act(window_key(e.key.keysym.sym, mods, right_alt_is_altgr_));
      break;
    }
    case SDL_TEXTINPUT: {
      const bool alt_text = drop_text_ && e.text.timestamp - drop_text_time_ < 100;
      drop_text_ = false;
      const Uint16 mods = Uint16(SDL_GetModState());
      if (alt_text || (mods & KMOD_CTRL) || is_alt_combination(mods, right_alt_is_altgr_)) break;
      for (const char* p = e.text.text; *p; ++p)
        if (auto k = key_for_char(*p)) type(*k);
      break;
    }
    default:
      break;  // the wake event among them: the host looks at the signals after every event
  }
}

}  // namespace wf
