// SPDX-License-Identifier: MIT
// The module's one exported name: the interface it was built with, and the entry point that
// opens the window and hands back its display table. Everything that crosses is plain C.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/window/interface/window_interface.h"
#include "platform/window/sdl/sdl_window_run.hpp"
#include "platform/window/wayland/wayland_window_run.hpp"

namespace wf {
namespace {

// The display's calls, for the window the session has: `Run` is SdlWindowRun or
// WaylandWindowRun.
template <class Run>
Run& run_of(void* self) {
  return *static_cast<Run*>(self);
}

void copy_text(const std::string& text, char* out) {
  std::snprintf(out, WF_WINDOW_TEXT_BYTES, "%s", text.c_str());
}

// No exception leaves the module, whose caller is C: one that comes (memory gone) is said in a
// line, and the call it ended does nothing more.
template <class Run, class F>
void guarded(void* self, F&& f) noexcept {
  try {
    Run& run = run_of<Run>(self);
    [[maybe_unused]] const auto busy = run.busy();
    f(run);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wireframe: the window failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "wireframe: the window failed\n");
  }
}

template <class Run>
void show(void* self, const std::uint8_t* frame, std::uint32_t moment,
          const wf_window_cursor* cursor) {
  guarded<Run>(self, [&](Run& run) {
    Frame f;
    std::memcpy(f.data(), frame, f.size());
    run.show(f, wf_window_moment(moment), cursor);
  });
}

template <class Run>
void take_in(void* self) {
  guarded<Run>(self, [](Run& run) { run.take_in(); });
}

template <class Run>
void wait(void* self, std::int32_t ms) {
  guarded<Run>(self, [ms](Run& run) { run.wait(ms); });
}

template <class Run>
void hold(void* self, const char* title) {
  guarded<Run>(self, [title](Run& run) { run.hold(title); });
}

template <class Run>
void settings(void* self, wf_window_settings* now) {
  *now = run_of<Run>(self).settings();
}

template <class Run>
std::int32_t open_sound(void* self, char* why_not) {
  std::int32_t opened = 0;
  guarded<Run>(self, [&](Run& run) {
    std::string why;
    opened = run.open_sound(why) ? 1 : 0;
    if (!opened) copy_text(why, why_not);
  });
  return opened;
}

template <class Run>
void start_tone(void* self, std::uint32_t frequency_hz, std::uint32_t ticks) {
  if (WindowSpeaker* s = run_of<Run>(self).speaker()) s->start_tone(frequency_hz, ticks);
}

template <class Run>
std::int32_t tone_ms_left(void* self) {
  WindowSpeaker* s = run_of<Run>(self).speaker();
  return s ? s->tone_ms_left() : 0;
}

template <class Run>
void silence(void* self) {
  if (WindowSpeaker* s = run_of<Run>(self).speaker()) s->silence();
}

template <class Run>
void close(void* self) {
  delete static_cast<Run*>(self);
}

template <class Run>
bool open_run(const wf_window_host& host, wf_window_display& display, std::string& why) {
  std::unique_ptr<Run> run = Run::open(host, why);
  if (!run) return false;
  display = {WF_WINDOW_INTERFACE_VERSION,
             sizeof(wf_window_display),
             run.release(),
             &show<Run>,
             &take_in<Run>,
             &wait<Run>,
             &hold<Run>,
             &settings<Run>,
             &open_sound<Run>,
             &start_tone<Run>,
             &tone_ms_left<Run>,
             &silence<Run>,
             &close<Run>};
  return true;
}

std::int32_t open(const wf_window_host* host, wf_window_display* display, char* why_not) {
  if (!host || host->version != WF_WINDOW_INTERFACE_VERSION ||
      host->size != sizeof(wf_window_host)) {
    copy_text("the program's interface is not the module's (another build)", why_not);
    return 0;
  }
  try {
    std::string why;
    // On Wayland alone, the window of the module's own: SDL's reading of the keyboard there
    // fails when the compositor sends a new keymap.
    const bool opened = WaylandWindowRun::wanted()
                            ? open_run<WaylandWindowRun>(*host, *display, why)
                            : open_run<SdlWindowRun>(*host, *display, why);
    if (!opened) copy_text(why, why_not);
    return opened ? 1 : 0;
  } catch (const std::exception& e) {
    copy_text(e.what(), why_not);
    return 0;
  }
}

}  // namespace
}  // namespace wf

extern "C" __attribute__((visibility("default")))
const wf_window_module wf_window_module = {WF_WINDOW_INTERFACE_VERSION,
                                           sizeof(wf_window_module),
                                           sizeof(wf_window_host),
                                           sizeof(wf_window_display),
                                           sizeof(wf_window_picture),
                                           sizeof(wf_window_settings),
                                           "SDL2",
                                           &wf::open};
