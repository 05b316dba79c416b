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

namespace wf {
namespace {

// Bridges plain C calls from the host to one SdlWindowRun. The exported table leads to open, which
// on success fills the host's display table with function pointers and the released run as their
// self pointer. Every entry takes that pointer first and casts it back, so it must be the one open
// gave, and none may be called after close deletes the run. Window work goes through guarded,
// while settings and the tone calls reach the run directly.
SdlWindowRun& run_of(void* self) { return *static_cast<SdlWindowRun*>(self); }

// Cuts text to WF_WINDOW_TEXT_BYTES - 1 characters and ends it with a zero, so out must have room
// for WF_WINDOW_TEXT_BYTES.
void copy_text(const std::string& text, char* out) {
  std::snprintf(out, WF_WINDOW_TEXT_BYTES, "%s", text.c_str());
}

// No exception leaves the module, whose caller is C: one that comes (memory gone) is said in a
// line, and the call it ended does nothing more.
template <class F>
void guarded(void* self, F&& f) noexcept {
  try {
    SdlWindowRun& run = run_of(self);
    // A named local, so that it lasts until f returns or throws.
    const WakeEvents::Busy busy = run.busy();
    f(run);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wireframe: the window failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "wireframe: the window failed\n");
  }
}

void show(void* self, const std::uint8_t* frame, std::uint32_t moment,
          const wf_window_cursor* cursor) {
  guarded(self, [&](SdlWindowRun& run) {
    Frame f;
    // No length comes with the frame: the caller's buffer must hold f.size() bytes.
    std::memcpy(f.data(), frame, f.size());
    run.show(f, wf_window_moment(moment), cursor);
  });
}

void take_in(void* self) {
  guarded(self, [](SdlWindowRun& run) { run.take_in(); });
}

void wait(void* self, std::int32_t ms) {
  guarded(self, [ms](SdlWindowRun& run) { run.wait(ms); });
}

void hold(void* self, const char* title) {
  guarded(self, [title](SdlWindowRun& run) { run.hold(title); });
}

void settings(void* self, wf_window_settings* now) { *now = run_of(self).settings(); }

std::int32_t open_sound(void* self, char* why_not) {
  // Stays 0 when guarded ends the call on an exception; why_not is then left unwritten.
  std::int32_t opened = 0;
  guarded(self, [&](SdlWindowRun& run) {
    std::string why;
    opened = run.open_sound(why) ? 1 : 0;
    if (!opened) copy_text(why, why_not);
  });
  return opened;
}

void start_tone(void* self, std::uint32_t frequency_hz, std::uint32_t ticks) {
  if (WindowSpeaker* s = run_of(self).speaker()) s->start_tone(frequency_hz, ticks);
}

// Without a speaker no tone can be pending, so the answer is 0.
std::int32_t tone_ms_left(void* self) {
  WindowSpeaker* s = run_of(self).speaker();
  return s ? s->tone_ms_left() : 0;
}

void silence(void* self) {
  if (WindowSpeaker* s = run_of(self).speaker()) s->silence();
}

void close(void* self) { delete static_cast<SdlWindowRun*>(self); }

std::int32_t open(const wf_window_host* host, wf_window_display* display, char* why_not) {
  // The version is compared before the size, and nothing else in host is read until both match.
  if (!host || host->version != WF_WINDOW_INTERFACE_VERSION ||
      host->size != sizeof(wf_window_host)) {
    copy_text("the program's interface is not the module's (another build)", why_not);
    return 0;
  }
  try {
    std::string why;
    // Owned here until release() passes it to the table, whose entries are positional and must
    // keep the struct's order.
    std::unique_ptr<SdlWindowRun> run = SdlWindowRun::open(*host, why);
    if (!run) {
      copy_text(why, why_not);
      return 0;
    }
    *display = {WF_WINDOW_INTERFACE_VERSION,
                sizeof(wf_window_display),
                run.release(),
                &show,
                &take_in,
                &wait,
                &hold,
                &settings,
                &open_sound,
                &start_tone,
                &tone_ms_left,
                &silence,
                &close};
    return 1;
  } catch (const std::exception& e) {
    copy_text(e.what(), why_not);
    return 0;
  }
}

}  // namespace
}  // namespace wf

// C linkage and default visibility keep the name findable by a loader, which can compare the sizes
// with its own structs before calling open.
extern "C" __attribute__((visibility("default")))
const wf_window_module wf_window_module = {WF_WINDOW_INTERFACE_VERSION,
                                           sizeof(wf_window_module),
                                           sizeof(wf_window_host),
                                           sizeof(wf_window_display),
                                           sizeof(wf_window_picture),
                                           sizeof(wf_window_settings),
                                           "SDL2",
                                           &wf::open};
