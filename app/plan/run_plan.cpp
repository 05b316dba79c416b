// SPDX-License-Identifier: MIT
#include "run_plan.hpp"

namespace wf::plan {

namespace {

bool tries_window(const Situation& s) noexcept {
  return s.display == DisplayChoice::window || s.display == DisplayChoice::automatic;
}

// --display=terminal is taken at its word; the two checks bind auto alone. With "--keys -", auto
// passes over the terminal and ends at BackEnd::none.
bool tries_terminal(const Situation& s) noexcept {
  return s.display == DisplayChoice::terminal ||
         (s.display == DisplayChoice::automatic && !s.script_on_stdin && s.at_terminal);
}

// The setting as it was left when the window's keys changed it; nothing otherwise.
template <class T>
std::optional<T> changed(const T& started, const T& left) {
  // Only the start and the end are compared, so a setting switched and switched back counts as
  // unchanged.
  if (started == left) return std::nullopt;
  return left;
}

// A size or place as the user left it, when it is not the one the window started with.
template <class T>
std::optional<T> moved(const std::optional<T>& started, const std::optional<T>& left) {
  // An empty `left` holds nothing to remember, even if the window started with a value.
  if (!left || left == started) return std::nullopt;
  return left;
}

}  // namespace

Situation situation_of(const Options& o, bool stdin_is_terminal, bool at_terminal) noexcept {
  Situation s;
  s.display = o.display;
  s.has_script = o.keys.has_value();
  // The optional is tested first, since it must not be dereferenced when --keys was not given.
  s.script_on_stdin = o.keys && *o.keys == "-";
  s.stdin_is_terminal = stdin_is_terminal;
  s.at_terminal = at_terminal;
  return s;
}

std::optional<BackEnd> open_back_end(const Situation& s, const std::function<bool()>& open_window,
                                     const std::function<void()>& open_terminal) {
  if (tries_window(s)) {
    if (open_window()) return BackEnd::window;
    // A window asked for by name is not replaced by another back end; under auto the failure falls
    // through to the terminal.
    if (s.display == DisplayChoice::window) return std::nullopt;
  }
  // --display=none arrives here too, with neither function called.
  if (!tries_terminal(s)) return BackEnd::none;
  open_terminal();
  return BackEnd::terminal;
}

bool terminal_reads_keys(const Situation& s) noexcept {
  // Without a script the answer is yes whatever standard input is; a script file with piped input
  // gives no.
  return !s.script_on_stdin && (!s.has_script || s.stdin_is_terminal);
}

KeyPlan key_plan(const Situation& s, BackEnd shown_on, std::optional<int> key_delay_ms) noexcept {
  KeyPlan k;
  k.script_from_stdin = shown_on == BackEnd::none && !s.has_script;
  // The window brings its own keyboard, so it stays live even when the script comes from standard
  // input.
  k.live_after_script =
      shown_on == BackEnd::window || (shown_on == BackEnd::terminal && terminal_reads_keys(s));
  // A given 0 counts as given: "--key-delay=0" in a window means no pause, not 20 ms.
  k.delay_ms = key_delay_ms.value_or(shown_on == BackEnd::none ? 0 : shown_key_delay_ms);
  return k;
}

SpeakerPlan speaker_plan(BackEnd shown_on, bool mute) noexcept {
  // Tested before the back end, so a muted run does not open the window's audio.
  if (mute) return SpeakerPlan::silent;
  switch (shown_on) {
    case BackEnd::window:
      return SpeakerPlan::window_audio;
    case BackEnd::terminal:
      return SpeakerPlan::terminal_bell;
    case BackEnd::none:
      break;
  }
  return SpeakerPlan::silent;
}

bool input_ended(bool script_ran_out, bool recording_failed) noexcept {
  return script_ran_out || recording_failed;
}

bool says_why_no_window(const Situation& s, bool window_open, bool display_named) noexcept {
  return s.display == DisplayChoice::automatic && !window_open && display_named;
}

WindowSettings window_start(const Options& o, const RememberedSettings& remembered) noexcept {
  const WindowSettings d;
  WindowSettings s;
  s.colour = o.colour.value_or(remembered.colour.value_or(d.colour));
  s.scaling = o.scaling.value_or(remembered.scaling.value_or(d.scaling));
  // No option turns full screen off, so a remembered one stays on. Sound works the other way
  // round: --mute or a remembered "off" is each enough to silence it.
  s.fullscreen = o.fullscreen || remembered.fullscreen.value_or(d.fullscreen);
  s.sound = !o.mute && remembered.sound.value_or(d.sound);
  // No option sets them: where the window was left, which the window fits to the screen.
  s.size = remembered.size;
  s.position = remembered.position;
  return s;
}

RememberedSettings window_changes(const WindowSettings& started,
                                  const WindowSettings& left) noexcept {
  // The values are matched by position, so their order must follow that of RememberedSettings.
  // Started green by --colour and left green, the colour is empty here; left amber, it is amber.
  return {changed(started.scaling, left.scaling),
          changed(started.colour, left.colour),
          changed(started.fullscreen, left.fullscreen),
          changed(started.sound, left.sound),
          moved(started.size, left.size),
          moved(started.position, left.position)};
}

Hold hold_plan(BackEnd shown_on, bool run_error, bool break_key, bool input_ended,
               int ending_signal) noexcept {
  if (shown_on != BackEnd::window || ending_signal != 0) return Hold::none;
  if (run_error) return Hold::error_screen;
  // A run can report the break key when its input merely ended; that one is not held, so a
  // scripted run closes by itself.
  return break_key && !input_ended ? Hold::break_screen : Hold::none;
}

Ending ending(int ending_signal, bool script_refused, bool run_error, int run_status,
              bool outputs_written) noexcept {
  // The first test that holds decides, so the order is the precedence. A run-time error with
  // status 3 keeps it even if the script was refused or an output was lost.
  if (ending_signal != 0) return {ending_signal, 0};
  if (script_refused && !run_error) return {0, bad_usage};
  if (run_error || outputs_written) return {0, run_status};
  return {0, output_failed};
}

}  // namespace wf::plan
