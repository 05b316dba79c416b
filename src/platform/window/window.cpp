/*
 * Runs the SDL window and its sound. `Window::open` picks a video driver, builds window, renderer
 * and texture, and draws once; from then on `show`, `wait_key` and `hold` take SDL's events and
 * pass them to `handle`. Keys and typed text end up in `pending_`, which `wait_key` hands out in
 * order, while the window's own keys are carried out in `act`. Closing the window sets `closed_`,
 * which stops all three loops. The speaker keeps a queue of tones that SDL's audio thread drains,
 * and beside it a clock time for the end of the last one.
 */
#include "platform/window/window.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/image_file.hpp"
#include "platform/keys.hpp"
#include "platform/letterbox.hpp"

namespace wf {
namespace {

constexpr int initial_width = 960;  // 640 × 200 at 4:3, half as wide again
constexpr int initial_height = 720;

// A real display, asked for by name: with no display at all SDL would otherwise be content with
// a driver that draws nowhere.
bool start_video(std::string& why_not) {
  // The two arrays go in pairs. X11 is tried first when both variables are set, and after two
  // failures `why_not` holds the later reason.
  const char* drivers[] = {"x11", "wayland"};
  const char* needs[] = {"DISPLAY", "WAYLAND_DISPLAY"};
  why_not = "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  for (int i = 0; i < 2; ++i) {
    const char* env = std::getenv(needs[i]);
    if (!env || !*env) continue;
    // An SDL_VIDEODRIVER variable in the environment outranks this hint, which is why the driver
    // really chosen is compared below.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers[i]);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why_not = std::string("cannot open the display: ") + SDL_GetError();
      continue;
    }
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (chosen && std::string(chosen) == drivers[i]) return true;
    // Undoes the successful start, so that the next round initialises video afresh with its own
    // hint.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why_not = "SDL chose no real video driver";
  }
  return false;
}

// The display and sound libraries loaded so far (by SDL, and by them in turn, such as the
// graphics driver) stay loaded until the process ends, where they would be unloaded at SDL's
// end: memory they keep to the end is then still traced to them by leak checkers.
void keep_libraries_loaded() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* names) {
        // The main program is listed with an empty name and needs no pinning.
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(names)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  // RTLD_NOLOAD loads nothing new, it only finds what is already there; RTLD_NODELETE then marks
  // it to stay. The handles are not needed afterwards.
  for (const auto& name : loaded) ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// May throw when the current folder cannot be read; `act` catches that.
std::string screenshot_name() {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path dir = std::filesystem::current_path();
  std::filesystem::path path = dir / ("wireframe-" + std::string(stamp) + ".png");
  // Two screenshots within one second share a stamp: the second name ends in -2, the third in -3.
  for (int n = 2; std::filesystem::exists(path); ++n)
    path = dir / ("wireframe-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return path.string();
}

}  // namespace

// Alpha is always full. Any other name, not only "white", gives white.
Uint32 window_colour(const std::string& name) noexcept {
  if (name == "green") return 0xFF33FF33;
  if (name == "amber") return 0xFFFFB000;
  return 0xFFFFFFFF;
}

std::unique_ptr<Window> Window::open(const std::string& colour, std::string& why_not) {
  // Starts SDL without any subsystem; `start_video` adds video. Until the Window exists, a failure
  // has to call SDL_Quit itself; later its destructor does.
  if (SDL_Init(0) != 0) {
    why_not = SDL_GetError();
    return nullptr;
  }
  if (!start_video(why_not)) {
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window);
  w->lit_ = window_colour(colour);
  // SDL reads this hint when a texture is created, so it must be set before that; it keeps the
  // pixels sharp when scaled.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  w->window_ = SDL_CreateWindow("wireframe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                initial_width, initial_height, SDL_WINDOW_RESIZABLE);
  if (w->window_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, 0);
  if (w->renderer_)
    w->texture_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
  // Each step runs only if the one before worked, so a missing texture stands for a failure of any
  // of the three. The error text is taken before the destructor makes further SDL calls.
  if (!w->texture_) {
    why_not = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // the destructor closes what was opened
  }
  SDL_StartTextInput();
  w->present();
  keep_libraries_loaded();
  return w;
}

// In reverse order of creation, as the texture belongs to the renderer and the renderer to the
// window.
Window::~Window() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void Window::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// Redraws from `shown_` alone, so it can be called at any time, as on an expose or resize event.
void Window::present() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < screen_height; ++y) {
      // `pitch` is the row length in bytes and may be more than the width times 4, so rows are
      // found by bytes, not by pixels.
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
      for (int x = 0; x < screen_width; ++x) row[x] = pixel_at(shown_, x, y) ? lit_ : 0xFF000000;
    }
    SDL_UnlockTexture(texture_);
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  PictureRect r = letterbox(w, h);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  // Clearing to black paints the bars around the picture; without it they could keep remains of
  // earlier drawing.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void Window::show(const Frame& frame, ShowMoment) {
  if (closed_) return;
  // Stored before the events are handled, so that a redraw or a screenshot among them uses the new
  // frame.
  shown_ = frame;
  // Events that came while the program was busy: keep the window's own keys working and
  // collect the typed keys for the next wait.
  SDL_Event e;
  while (!closed_ && SDL_PollEvent(&e)) handle(e);
  if (!closed_) present();
}

KeyEvent Window::wait_key() {
  SDL_Event e;
  while (pending_.empty()) {
    // Keys queued before the window closed, and the break that closing adds, are handed out first;
    // every later call then gives `ended`.
    if (closed_) return {KeyEvent::Kind::ended, {}};
    if (SDL_WaitEvent(&e)) handle(e);
  }
  KeyEvent k = pending_.front();
  pending_.pop_front();
  return k;
}

void Window::act(WindowKey key) {
  switch (key.action) {
    case WindowAction::none:
      break;
    case WindowAction::key:
      pending_.push_back({KeyEvent::Kind::key, key.key});
      break;
    case WindowAction::break_key:
      pending_.push_back({KeyEvent::Kind::break_key, {}});
      break;
    case WindowAction::toggle_fullscreen:
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      break;
    case WindowAction::screenshot: {
      // A failed screenshot must not end the run, so the reason goes into the title instead.
      try {
        std::string path = screenshot_name();
        write_image(shown_, path);
        set_title("wireframe - screenshot saved to " + path);
      } catch (const std::exception& e) {
        set_title(std::string("wireframe - no screenshot: ") + e.what());
      }
      break;
    }
    case WindowAction::paste: {
      // Printable ASCII and line ends only; a CR LF pair is one Enter.
      char* text = SDL_GetClipboardText();
      if (!text) break;
      for (const char* p = text; *p; ++p) {
        // Skipping the CR leaves the LF to make the Enter: "a", CR, LF, "b" gives a, Enter, b.
        if (*p == '\r' && p[1] == '\n') continue;
        if (*p == '\r' || *p == '\n')
          pending_.push_back({KeyEvent::Kind::key, *key_for_name("Enter")});
        else if (auto k = key_for_char(*p))
          pending_.push_back({KeyEvent::Kind::key, *k});
      }
      SDL_free(text);
      break;
    }
  }
}

void Window::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // No loop calls `handle` again once `closed_` is set, so closing queues a single break.
      closed_ = true;
      pending_.push_back({KeyEvent::Kind::break_key, {}});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
        pending_.push_back({KeyEvent::Kind::break_key, {}});
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        present();
      }
      break;
    case SDL_KEYDOWN: {
      Uint16 mods = e.key.keysym.mod;
      // Kept for the text event that may follow this key press; a later press without Alt clears
      // it.
      drop_text_ = is_alt_combination(mods);
      drop_text_time_ = e.key.timestamp;
      // A modifier alone, or a key of the window's own, is not the key that closes the window
      // after an error.
      SDL_Keycode sym = e.key.keysym.sym;
      bool modifier = (sym >= SDLK_LCTRL && sym <= SDLK_RGUI) || sym == SDLK_MODE ||
                      sym == SDLK_CAPSLOCK || sym == SDLK_NUMLOCKCLEAR;
      if (!modifier && !drop_text_) key_pressed_ = true;
      // Plain letters give no action here; they arrive as SDL_TEXTINPUT, already fitted to the
      // keyboard layout.
      act(window_key(e.key.keysym.sym, mods));
      break;
    }
    case SDL_TEXTINPUT: {
      // Text belongs to the Alt combination only if it comes within 100 ms: pressed at 5000, text
      // at 5001 is dropped by this test, text at 5150 is not.
      bool alt_text = drop_text_ && e.text.timestamp - drop_text_time_ < 100;
      drop_text_ = false;
      // Ctrl combinations were queued at the key press already. Right Alt is left out, since AltGr
      // types real characters.
      if (alt_text || (SDL_GetModState() & (KMOD_CTRL | KMOD_LALT))) break;
      for (const char* p = e.text.text; *p; ++p)
        if (auto k = key_for_char(*p)) pending_.push_back({KeyEvent::Kind::key, *k});
      break;
    }
    default:
      break;
  }
}

void Window::hold(const std::string& report) {
  if (closed_) return;
  set_title("wireframe - " + report + " - press a key or close the window to quit");
  present();
  // Forgets keys pressed during the run, so that only a new one ends the hold.
  key_pressed_ = false;
  SDL_Event e;
  while (!closed_ && !key_pressed_) {
    if (SDL_WaitEvent(&e)) handle(e);
  }
}

// While the sound libraries look for a device they may write their own diagnostics to standard
// error; the one line that matters (no device, running silent) is the caller's to write.
class QuietStandardError {
 public:
  // Redirects the whole process's standard error, other threads included, for as long as the
  // object lives. If it cannot be saved it is left alone, as it could not be put back.
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same descriptor twice.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

std::unique_ptr<WindowSpeaker> WindowSpeaker::open(std::string& why_not) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why_not = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<WindowSpeaker> s(new WindowSpeaker);
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &WindowSpeaker::fill;
  // `fill` reaches the speaker through this pointer, so the object must not move or go away while
  // the device is open.
  want.userdata = s.get();
  s->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (s->device_ == 0) {
    why_not = SDL_GetError();
    keep_libraries_loaded();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  s->rate_ = have.freq;
  keep_libraries_loaded();
  SDL_PauseAudioDevice(s->device_, 0);
  return s;
}

WindowSpeaker::~WindowSpeaker() {
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Finished tones are dropped as the samples are written, so one buffer can hold the end of one
// tone and the start of the next; an empty queue gives silence.
void WindowSpeaker::fill(void* self, Uint8* stream, int len) {
  auto* s = static_cast<WindowSpeaker*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  int n = len / int(sizeof(float));
  for (int i = 0; i < n; ++i) {
    while (!s->tones_.empty() && s->tones_.front().samples <= 0) s->tones_.pop_front();
    if (s->tones_.empty()) {
      out[i] = 0;
      continue;
    }
    Tone& t = s->tones_.front();
    out[i] = s->phase_ < 0.5 ? 0.15f : -0.15f;
    // The phase carries over from tone to tone, so a new pitch goes on from the point in the wave
    // where the last one stopped.
    s->phase_ += double(t.frequency) / s->rate_;
    if (s->phase_ >= 1) s->phase_ -= 1;
    --t.samples;
  }
}

void WindowSpeaker::start_tone(unsigned frequency_hz, unsigned ticks) {
  double seconds = ticks * tone_tick_seconds;
  // Keeps the audio thread out of `fill` while the queue changes.
  SDL_LockAudioDevice(device_);
  tones_.push_back({frequency_hz, long(seconds * rate_)});
  SDL_UnlockAudioDevice(device_);
  Uint64 now = SDL_GetTicks64();
  end_ms_ = (end_ms_ > now ? end_ms_ : now) + Uint64(seconds * 1000 + 0.5);
}

// Sleeps by the clock, not by the queue, and takes no window events meanwhile.
void WindowSpeaker::wait_tone_end() {
  Uint64 now = SDL_GetTicks64();
  if (end_ms_ > now) SDL_Delay(Uint32(end_ms_ - now));
}

void WindowSpeaker::silence() {
  SDL_LockAudioDevice(device_);
  tones_.clear();
  SDL_UnlockAudioDevice(device_);
  // Otherwise the next tone's end would be counted from tones that were thrown away.
  end_ms_ = 0;
}

}  // namespace wf
