// SPDX-License-Identifier: MIT
#include "run_plan.hpp"

namespace wf::plan {

// Turns facts the caller has gathered into decisions, from which back end to try through to how
// the process ends. Each function depends on its arguments alone, so the caller must ask in order:
// the outcome of the window attempt feeds the terminal decision, and the back end that results
// feeds those on keys, sound and holding.
bool tries_window(const Situation& s) noexcept {
  return s.display == "window" || s.display == "auto";
}

bool needs_window(const Situation& s) noexcept { return s.display == "window"; }

bool tries_terminal(const Situation& s, bool window_open) noexcept {
  if (window_open) return false;
  return s.display == "terminal" || (s.display == "auto" && !s.script_on_stdin && s.at_terminal);
}

bool terminal_reads_keys(const Situation& s) noexcept {
  return !s.script_on_stdin && (!s.has_script || s.stdin_is_terminal);
}

KeyPlan key_plan(const Situation& s, BackEnd shown_on, std::optional<int> key_delay_ms) noexcept {
  KeyPlan k;
  k.script_from_stdin = shown_on == BackEnd::none && !s.has_script;
  k.live_after_script =
      shown_on == BackEnd::window || (shown_on == BackEnd::terminal && terminal_reads_keys(s));
  // Only an absent delay is replaced: an explicit 0 stays 0 even in a window.
  k.delay_ms = key_delay_ms.value_or(shown_on == BackEnd::none ? 0 : shown_key_delay_ms);
  return k;
}

SpeakerPlan speaker_plan(BackEnd shown_on, bool mute) noexcept {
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
  return s.display == "auto" && !window_open && display_named;
}

Hold hold_plan(BackEnd shown_on, bool run_error, bool break_key, bool input_ended,
               int ending_signal) noexcept {
  if (shown_on != BackEnd::window || ending_signal != 0) return Hold::none;
  if (run_error) return Hold::error_screen;
  // A break with input_ended also set holds nothing, so a run whose input was used up does not
  // wait for a key.
  return break_key && !input_ended ? Hold::break_screen : Hold::none;
}

Ending ending(int ending_signal, bool script_refused, bool run_error, int run_status,
              bool outputs_written) noexcept {
  if (ending_signal != 0) return {ending_signal, 0};
  // Tested before the outputs, so a refused script gives 2 even if an output failed too.
  if (script_refused && !run_error) return {0, bad_usage};
  // With a failed output, a run-time error's 3 stays 3, while a status of 0 becomes 1.
  if (run_error || outputs_written) return {0, run_status};
  return {0, output_failed};
}

}  // namespace wf::plan
