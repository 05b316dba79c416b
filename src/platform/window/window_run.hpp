// SPDX-License-Identifier: MIT
#pragma once
// The run shown in a window of its own: the screen as a 4:3 picture, resizable, letterboxed and
// sharp; keys typed into the window; tones through the sound device. The window back end is a
// module loaded only when a window is used (see window_loader.hpp): this is all of it that the
// program sees, and it names no type of the window system.
#include <string>

#include "machine/display.hpp"
#include "machine/speaker.hpp"
#include "platform/keys/live_keyboard.hpp"
#include "platform/window/window_settings.hpp"

namespace wf {

class WindowRun : public Display, public LiveKeyboard {
 public:
  // The window's speaker, opened on first use and owned by the window; nullptr, with the reason
  // in `why_not`, when there is no sound device.
  virtual Speaker* open_speaker(std::string& why_not) = 0;

  // The settings as they stand now: the scaling and full screen as the user last switched them.
  virtual WindowSettings settings() const = 0;

  // After a run-time error: the final screen stays, the title says what happened and how to
  // close the window; returns on a key, when the window is closed or a signal comes.
  virtual void hold(const std::string& report) = 0;
  // After the break key typed into the window or by a key script: the same, so that *Break* is
  // seen. A break that came by SIGINT from outside ends the run at once, as any signal ends the
  // hold.
  virtual void hold_after_break() = 0;
};

}  // namespace wf
