// SPDX-License-Identifier: MIT
#pragma once
// How a run meets the user, decided from what the command line asked and what the process
// finds (a terminal, a window that opened), and how the process ends once the run is over. Only
// decisions live here, no I/O: main() gathers the facts, asks, and does what it is told.
#include <functional>
#include <optional>

#include "command_line.hpp"
#include "platform/window/remembered_settings.hpp"
#include "platform/window/window_settings.hpp"

namespace wf::plan {

// The exit statuses of a run that did not get as far as the program's own (0, 3, 4).
inline constexpr int cannot_run = 1;     // the chosen display cannot be used
inline constexpr int output_failed = 1;  // an output asked for could not be written
inline constexpr int bad_usage = 2;      // a bad command line, key script or output name

// Who shows the run: a window, the terminal, or nothing but the outputs at the end.
enum class BackEnd { window, terminal, none };

// What is known before any back end is opened.
struct Situation {
  DisplayChoice display = DisplayChoice::automatic;
  bool has_script = false;         // --keys was given
  bool script_on_stdin = false;    // ... as "-", standard input
  bool stdin_is_terminal = false;  // standard input is a terminal
  bool at_terminal = false;        // the run has a terminal to draw on
};

// The facts of the command line; the two about terminals are the caller's to find.
Situation situation_of(const Options& o, bool stdin_is_terminal, bool at_terminal) noexcept;

// Who shows the run, each back end opened in turn as far as needed: the window first where one
// is tried (--display=window or auto), then the terminal where the run goes on to it
// (--display=terminal, or auto at a terminal whose input is not the script). `open_window`
// says whether a window opened; `open_terminal` opens the terminal or throws. nullopt: the run
// is refused, as the window asked for did not open.
std::optional<BackEnd> open_back_end(const Situation& s, const std::function<bool()>& open_window,
                                     const std::function<void()>& open_terminal);
// The terminal reads the keyboard unless its standard input is the script, or, with a script,
// is no terminal at all (the script is then all there is).
bool terminal_reads_keys(const Situation& s) noexcept;

// Where the keys come from once the back end is known.
struct KeyPlan {
  bool script_from_stdin = false;  // no script and no back end: standard input is the script
  bool live_after_script = false;  // the back end's keyboard takes over once the script is typed
  int delay_ms = 0;                // the pause before each scripted key
};
KeyPlan key_plan(const Situation& s, BackEnd shown_on, std::optional<int> key_delay_ms) noexcept;

// The pause before each scripted key when --key-delay is not given: a shown run types at a
// pace one can follow, a run shown nowhere at full speed.
inline constexpr int shown_key_delay_ms = 20;

// What sounds the tones: the window's audio device (silent when none can be had), the
// terminal's bell, or nothing.
enum class SpeakerPlan { silent, window_audio, terminal_bell };
SpeakerPlan speaker_plan(BackEnd shown_on, bool mute) noexcept;

// Whether the final screen is the one the input's end left: the script ran out, or a recording
// that failed ended the input as a script that runs out does.
bool input_ended(bool script_ran_out, bool recording_failed) noexcept;

// Whether a display that is there but gave no window is said in a line: under auto, which goes
// on without the window, and the user would otherwise not learn why there is none.
bool says_why_no_window(const Situation& s, bool window_open, bool display_named) noexcept;

// How the window starts: each setting as the command line gives it for this run (--colour,
// --scaling, --fullscreen, --mute), else as remembered, else its default.
WindowSettings window_start(const Options& o, const RememberedSettings& remembered) noexcept;
// What the run leaves to be remembered: the settings the window's keys changed, from how it
// started to how it was left; one the command line gave and the keys did not change is not
// kept, so a one-off option never becomes the next run's setting. The size and place are kept
// when the user gave the window others than it started with (full screen leaves them alone).
RememberedSettings window_changes(const WindowSettings& started,
                                  const WindowSettings& left) noexcept;

// What the window holds up, once the outputs are written, until a key, closing it or a signal:
// a run-time error's screen, or the screen after the break key; nothing when an ending signal
// has come or the run ended by itself (the input used up, the window closed).
enum class Hold { none, error_screen, break_screen };
Hold hold_plan(BackEnd shown_on, bool run_error, bool break_key, bool input_ended,
               int ending_signal) noexcept;

// How the process ends: by the ending signal that came (its default action, re-raised), else
// with bad_usage when the key script was refused during the run and no run-time error came,
// else with the run's own status when it ended by a run-time error (a lost output says less)
// or when every output was written, else with output_failed.
struct Ending {
  int signal = 0;  // not 0: end by this signal; `status` is then unused
  int status = 0;
  friend bool operator==(const Ending&, const Ending&) = default;
};
Ending ending(int ending_signal, bool script_refused, bool run_error, int run_status,
              bool outputs_written) noexcept;

}  // namespace wf::plan
