// SPDX-License-Identifier: MIT
#include "platform/window/sdl/sdl_window_run.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/files/atomic_file.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/letterbox.hpp"
#include "platform/files/lit_colour.hpp"
#include "platform/keys/keys.hpp"
#include "platform/process/run_signals.hpp"
#include "platform/window/sdl/alt_gr.hpp"
#include "platform/window/sdl/display_loss.hpp"
#include "platform/window/sdl/library_pinning.hpp"
#include "platform/window/sdl/screenshot_name.hpp"

namespace wf {
namespace {

constexpr std::uint64_t message_ms = 4000;
// The window's own keys, shown in the title for a while at start: nothing else in the window
// tells of them.
constexpr const char* keys_hint =
    "wireframe - Alt+Enter full screen, Alt+I scaling, Alt+S screenshot, Alt+V paste";
// The longest one wait for an event lasts: SDL's wait does not end when the display goes away
// (it spins on the hung-up connection), so a wait with nothing due looks again this often.
constexpr std::uint64_t display_check_ms = 250;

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
      why_not = std::string("cannot open the display: ") + SDL_GetError();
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

std::unique_ptr<SdlWindowRun> SdlWindowRun::open(const WindowRequest& request,
                                                 std::string& why_not) {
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
  std::unique_ptr<SdlWindowRun> run(new SdlWindowRun);
  run->settings_ = *request.settings;
  const LitColour lit = named_colour(run->settings_.colour).lit;
  run->window_ =
      Window::open(0xFF000000u | std::uint32_t(lit.r) << 16 | std::uint32_t(lit.g) << 8 | lit.b,
                   run->settings_.scaling, run->settings_.fullscreen, why_not);
  if (!run->window_) return nullptr;
  watch_display_loss(run->window_->handle());
  run->right_alt_is_altgr_ = right_alt_is_altgr(run->window_->handle());
  run->wake_event_ = SDL_RegisterEvents(1);
  if (run->wake_event_ != Uint32(-1))
    run->wake_ = std::make_unique<WakeEvents>(run_signals::wake_fd(), run->wake_event_);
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

WindowSettings SdlWindowRun::settings() const {
  WindowSettings now = settings_;
  now.scaling = window_->scaling();
  now.fullscreen = window_->fullscreen();
  return now;
}

Speaker* SdlWindowRun::open_speaker(std::string& why_not) {
  if (!speaker_) speaker_ = WindowSpeaker::open(why_not);
  return speaker_.get();
}

bool SdlWindowRun::ended() {
  if (!closed_ && display_lost()) {
    closed_ = true;
    std::fprintf(stderr,
                 "wireframe: the window's display went away; the run ends as if the "
                 "window had been closed\n");
  }
  return closed_ || run_signals::ending_signal() != 0;
}

std::optional<KeyEvent> SdlWindowRun::end_or_break() {
  if (ended()) return KeyEvent{KeyEvent::Kind::ended, {}};
  while (run_signals::take_break()) {
    keys_.press_break();
    break_by_signal_ = true;
  }
  return keys_.take_break();
}

void SdlWindowRun::take_in_waiting() {
  SDL_Event e;
  while (!ended() && SDL_PollEvent(&e)) handle(e);
  if (!ended()) window_->tick(SDL_GetTicks64());
}

void SdlWindowRun::wait_event(std::uint64_t until_ms) {
  std::uint64_t deadline = window_->next_deadline();
  if (until_ms != 0 && (deadline == 0 || until_ms < deadline)) deadline = until_ms;
  const std::uint64_t now = SDL_GetTicks64();
  std::uint64_t wait_ms = display_check_ms;
  if (deadline != 0) wait_ms = std::min(wait_ms, deadline > now ? deadline - now : 0);
  SDL_Event e;
  const bool got = SDL_WaitEventTimeout(&e, int(wait_ms)) != 0;
  if (got && !ended()) handle(e);
  if (!ended()) window_->tick(SDL_GetTicks64());
}

void SdlWindowRun::show(const Frame& frame, ShowMoment moment) {
  if (ended()) return;
  window_->set_frame(frame);
  plain_ = frame;
  if (moment == ShowMoment::key_wait) {
    // The cursor inverted its pixels: inverted once more, they are the screen without it.
    invert_cursor(plain_, cursor_);
    cursor_ = {};
  }
  if (moment == ShowMoment::end)
    window_->present();
  else
    window_->present_when_due(SDL_GetTicks64());
}

KeyEvent SdlWindowRun::wait_key() {
  for (;;) {
    take_in_waiting();
    if (auto e = end_or_break()) return *e;
    if (auto k = keys_.take()) {
      window_->present_when_due(SDL_GetTicks64());
      return *k;
    }
    // Nothing typed waits: the screen the program waits at is shown now.
    window_->present_if_new();
    wait_event(0);
  }
}

std::optional<KeyEvent> SdlWindowRun::watch(int ms) {
  const std::uint64_t until = SDL_GetTicks64() + std::uint64_t(ms > 0 ? ms : 0);
  for (;;) {
    take_in_waiting();
    if (auto e = end_or_break()) return e;
    const std::uint64_t now = SDL_GetTicks64();
    window_->present_when_due(now);
    if (now >= until) return std::nullopt;
    wait_event(until);
  }
}

void SdlWindowRun::hold(const std::string& report) {
  if (ended()) return;
  // The hint replaces a message still shown (the keys at start): it is what matters now.
  window_->end_message();
  window_->set_title("wireframe - " + report + " - press a key or close the window to quit");
  window_->present();
  key_pressed_ = false;
  while (!ended() && !key_pressed_) {
    if (run_signals::take_break()) return;
    wait_event(0);
  }
}

void SdlWindowRun::hold_after_break() {
  if (!break_by_signal_) hold("*Break*");
}

void SdlWindowRun::type(KeyPair key) {
  if (!keys_.push(key) && speaker_) speaker_->beep();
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
  try {
    if (settings_.screenshots.empty())
      throw std::runtime_error("the folder the run was started in is gone");
    const std::filesystem::path& folder = settings_.screenshots;
    const std::time_t taken = std::time(nullptr);
    std::vector<std::uint8_t> png;
    std::string size_note;
    // A picture bigger than any screen is saved at a whole multiple of 640 x 480 that fits the
    // bound, so that Alt+S takes neither seconds nor gigabytes.
    if (const int scale = bounded_screenshot_scale(window_->picture_w(), window_->picture_h())) {
      const int w = screen_width * scale, h = four_by_three_height * scale;
      const LitColour lit = named_colour(settings_.colour).lit;
      png = encode_png_rgb(w, h, scaled_picture(plain_, lit, scale));
      size_note = " at " + std::to_string(w) + " x " + std::to_string(h) +
                  ", the largest whole multiple of 640 x 480 within " +
                  std::to_string(screenshot_max_w) + " x " + std::to_string(screenshot_max_h);
    } else {
      const Window::Picture picture = window_->capture(plain_);
      if (picture.rgb.empty()) throw std::runtime_error(SDL_GetError());
      png = encode_png_rgb(picture.w, picture.h, picture.rgb);
    }
    // The first name no file holds, taken only once the picture is whole: two windows saving
    // in one folder in the same second never write over each other.
    AtomicFile file(screenshot_name(folder, taken, 1).string());
    file.write(png);
    const std::string path =
        file.commit_as_new([&](int n) { return screenshot_name(folder, taken, n).string(); });
    window_->show_message("wireframe - screenshot saved to " + path + size_note, now, message_ms);
  } catch (const std::exception& e) {
    window_->show_message(std::string("wireframe - no screenshot: ") + e.what(), now, message_ms);
  }
}

void SdlWindowRun::act(WindowKey key) {
  switch (key.action) {
    case WindowAction::none:
      break;
    case WindowAction::key:
      type(key.key);
      break;
    case WindowAction::break_key:
      keys_.press_break();
      break_by_signal_ = false;
      break;
    case WindowAction::toggle_fullscreen:
      window_->toggle_fullscreen();
      break;
    case WindowAction::toggle_scaling:
      window_->toggle_scaling();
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
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        closed_ = true;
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
      if (!is_modifier(e.key.keysym.sym) && !drop_text_) key_pressed_ = true;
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
      break;  // the wake event among them: the signals are looked at after every event
  }
}

}  // namespace wf
