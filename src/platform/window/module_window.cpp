// SPDX-License-Identifier: MIT
#include "platform/window/module_window.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "machine/speaker.hpp"
#include "platform/process/run_signals.hpp"
#include "platform/window/bounded_teardown.hpp"
#include "platform/window/display_probe.hpp"
#include "platform/window/screenshot_folder.hpp"
#include "platform/window/window_screenshot.hpp"

namespace wf {

// The window's speaker: the module's tone calls.
class ModuleWindow::Sound final : public Speaker {
 public:
  explicit Sound(const wf_window_display& display) : display_(display) {}
  void start_tone(unsigned frequency_hz, unsigned ticks) override {
    display_.start_tone(display_.self, frequency_hz, ticks);
  }
  int tone_ms_left() override { return display_.tone_ms_left(display_.self); }
  void silence() override { display_.silence(display_.self); }

 private:
  // The table is the window's own display_ member, declared ahead of sound_, so it outlives this
  // speaker and the reference stays good for the speaker's whole life.
  const wf_window_display& display_;
};

namespace {

// `context` must be the pointer the constructor put into host_.context; the static callbacks have
// no other way back to their window.
ModuleWindow& window_of(void* context) { return *static_cast<ModuleWindow*>(context); }

// Packs a colour as 0xRRGGBB: 255, 176, 0 becomes 0xFFB000.
std::uint32_t rgb_of(LitColour c) noexcept {
  return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

// Taken from the steady clock, so that setting the system's time during a watch neither stretches
// nor cuts it.
std::uint64_t now_ms() {
  using namespace std::chrono;
  return std::uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// Fills the host table completely, since the module gets it in `open` right after. It points at
// this object and at its colours_, so the window must stay at one address: it is made on the heap
// and cannot be copied.
ModuleWindow::ModuleWindow(const WindowSettings& settings) : settings_(settings) {
  for (std::size_t i = 0; i < lit_colours.size(); ++i) colours_[i] = rgb_of(lit_colours[i].lit);
  host_.version = WF_WINDOW_INTERFACE_VERSION;
  host_.size = sizeof host_;
  host_.context = this;
  host_.wake_fd = run_signals::wake_fd();
  host_.colours = colours_.data();
  host_.colour_count = std::uint32_t(colours_.size());
  host_.start.colour = std::uint32_t(settings.colour);
  host_.start.scaling = settings.scaling == Scaling::integer ? WF_WINDOW_INTEGER : WF_WINDOW_SHARP;
  host_.start.fullscreen = settings.fullscreen ? 1 : 0;
  host_.start.sound = settings.sound ? 1 : 0;
  // A size or position counts only with its bit in `given`; without the bit the fields stay zero,
  // which for a position would otherwise look like a real place.
  if (settings.size) {
    host_.start.given |= WF_WINDOW_SIZE_GIVEN;
    host_.start.w = std::uint32_t(settings.size->w);
    host_.start.h = std::uint32_t(settings.size->h);
  }
  if (settings.position) {
    host_.start.given |= WF_WINDOW_POSITION_GIVEN;
    host_.start.x = settings.position->x;
    host_.start.y = settings.position->y;
  }
  host_.push_key = &ModuleWindow::push_key;
  host_.press_break = &ModuleWindow::press_break;
  host_.key_down = &ModuleWindow::key_down;
  host_.closed = &ModuleWindow::closed;
  host_.save_screenshot = &ModuleWindow::save_screenshot;
}

std::unique_ptr<ModuleWindow> ModuleWindow::open(const wf_window_module& module,
                                                 const WindowSettings& settings,
                                                 std::string& why_not) {
  std::unique_ptr<ModuleWindow> window(new ModuleWindow(settings));
  char why[WF_WINDOW_TEXT_BYTES] = "";
  if (!module.open(&window->host_, &window->display_, why)) {
    why_not = why[0] ? why : "the window module opened no window";
    return nullptr;
  }
  // Set only once the module has opened the window, so that destroying a window that failed to
  // open never calls through a display table that was not filled in.
  window->open_ = true;
  if (window->display_.version != WF_WINDOW_INTERFACE_VERSION ||
      window->display_.size != sizeof(wf_window_display)) {
    why_not = "the window module handed back a display of another interface";
    return nullptr;
  }
  return window;
}

ModuleWindow::~ModuleWindow() {
  if (!open_) return;
  // After an ending signal nothing more is asked of the display (one that stopped answering may
  // be why the run is ending): the process ends by that signal as soon as this returns.
  if (run_signals::ending_signal() != 0) return;
  bounded_teardown(display_answer_ms, [this] { display_.close(display_.self); });
}

std::int32_t ModuleWindow::push_key(void* context, std::uint8_t code, std::uint8_t scan) {
  return window_of(context).keys_.type(KeyPair{code, scan}) ? 1 : 0;
}

void ModuleWindow::press_break(void* context) {
  ModuleWindow& w = window_of(context);
  w.keys_.press_break();
  // The latest break decides: one pressed in the window clears what an earlier SIGINT set, and
  // hold_after_break then holds the window.
  w.break_by_signal_ = false;
}

// Kept apart from the key rules, so that `hold` can end on a key without taking anything from
// keys_.
void ModuleWindow::key_down(void* context) { window_of(context).key_pressed_ = true; }

void ModuleWindow::closed(void* context, const char* why) {
  window_of(context).keys_.close();
  if (why && *why)
    std::fprintf(stderr, "wireframe: %s; the run ends as if the window had been closed\n", why);
}

// `said` must have room for WF_WINDOW_TEXT_BYTES; a longer line is cut to fit and still ends in a
// zero byte. The folders are worked out anew for each picture.
void ModuleWindow::save_screenshot(void* context, const wf_window_picture* picture, char* said) {
  const std::string line = save_window_screenshot(
      screenshot_folders(window_of(context).settings_.screenshots), *picture, std::time(nullptr));
  std::snprintf(said, WF_WINDOW_TEXT_BYTES, "%s", line.c_str());
}

// Asks for the signal directly as well, so an ending signal counts even before take_signals has
// passed it to keys_.
bool ModuleWindow::ended() const noexcept {
  return keys_.ended() || run_signals::ending_signal() != 0;
}

// Called after take_in, so keys the module pushed there reach the key rules ahead of these breaks.
// The loop drains every waiting break, not just one.
void ModuleWindow::take_signals() {
  if (run_signals::ending_signal() != 0) keys_.end_by_signal();
  while (run_signals::take_break()) {
    keys_.press_break();
    break_by_signal_ = true;
  }
}

void ModuleWindow::show(const Frame& frame, ShowMoment moment) {
  if (ended()) return;
  const wf_window_cursor cursor{cursor_.x, cursor_.y, cursor_.w, cursor_.h};
  display_.show(display_.self, frame.data(), std::uint32_t(moment),
                moment == ShowMoment::key_wait ? &cursor : nullptr);
  // A mark serves one key_wait frame; without another mark_cursor the next such frame gets the
  // default mark. Frames of other moments pass no cursor and leave the mark alone.
  if (moment == ShowMoment::key_wait) cursor_ = {};
}

// Each turn takes in the window's events, then the signals, and only then asks for a key, so
// nothing already waiting is slept on. Once the run has ended take_in is skipped, but keys_ is
// still asked, as the end too is handed out from there.
KeyEvent ModuleWindow::wait_key() {
  for (;;) {
    if (!ended()) display_.take_in(display_.self);
    take_signals();
    if (auto event = keys_.take()) return *event;
    display_.wait(display_.self, -1);
  }
}

// Looks for an event before looking at the clock, so `ms` of zero or less still makes one full
// check without waiting. With 50 ms from time 1000 the end is 1050; woken at 1020 with no event,
// it waits only the 30 left.
std::optional<KeyEvent> ModuleWindow::watch(int ms) {
  const std::uint64_t until = now_ms() + std::uint64_t(ms > 0 ? ms : 0);
  for (;;) {
    if (!ended()) display_.take_in(display_.self);
    take_signals();
    if (auto event = keys_.take_watched()) return event;
    const std::uint64_t now = now_ms();
    if (now >= until) return std::nullopt;
    // `now` is below `until` here, so the difference is above zero and the unsigned subtraction
    // cannot wrap.
    display_.wait(display_.self, std::int32_t(until - now));
  }
}

// The window owns the speaker, and later calls return the same one. After a failure sound_ stays
// empty, so the next call asks the module again.
Speaker* ModuleWindow::open_speaker(std::string& why_not) {
  if (sound_) return sound_.get();
  char why[WF_WINDOW_TEXT_BYTES] = "";
  if (!display_.open_sound(display_.self, why)) {
    why_not = why;
    return nullptr;
  }
  sound_ = std::make_unique<Sound>(display_);
  return sound_.get();
}

// Starts from the settings the window was opened with and replaces what the module reports in a
// usable form. Width and height are compared while still unsigned: 4294967295 is refused there,
// where a cast to int first would make it -1.
WindowSettings ModuleWindow::settings() const {
  wf_window_settings now{};
  display_.settings(display_.self, &now);
  WindowSettings s = settings_;
  if (now.colour < lit_colours.size()) s.colour = lit_colours[now.colour].colour;
  s.scaling = now.scaling == WF_WINDOW_INTEGER ? Scaling::integer : Scaling::sharp;
  s.fullscreen = now.fullscreen != 0;
  s.sound = now.sound != 0;
  // What the user did not change stays as it started, and so does what the settings file
  // could not hold (a window manager's window smaller than the picture needs).
  if ((now.given & WF_WINDOW_SIZE_GIVEN) && now.w <= std::uint32_t(window_coordinate_limit) &&
      now.h <= std::uint32_t(window_coordinate_limit) &&
      size_kept(WindowSize{int(now.w), int(now.h)}))
    s.size = WindowSize{int(now.w), int(now.h)};
  if ((now.given & WF_WINDOW_POSITION_GIVEN) && position_kept(WindowPosition{now.x, now.y}))
    s.position = WindowPosition{now.x, now.y};
  return s;
}

void ModuleWindow::hold(const std::string& report) {
  if (ended()) return;
  display_.hold(display_.self,
                ("wireframe - " + report + " - press a key or close the window to quit").c_str());
  // Cleared after the message is put up, so a key pressed earlier in the run does not end the hold
  // at once.
  key_pressed_ = false;
  while (!ended() && !key_pressed_) {
    // This break is used up here and not pushed into keys_; it only ends the hold.
    if (run_signals::take_break()) return;
    display_.wait(display_.self, -1);
  }
}

void ModuleWindow::hold_after_break() {
  if (!break_by_signal_) hold("*Break*");
}

}  // namespace wf
