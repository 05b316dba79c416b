// SPDX-License-Identifier: MIT
// main()'s decisions: which back end shows the run and who reads the keys, the key delay, the
// speaker, which screen is final, whether a window holds an error's screen, and how the process
// ends.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string_view>

#include "run_plan.hpp"

namespace wf::plan {
namespace {

// The back end a run ends up with, the way main() opens them one after the other; nullopt when
// the run is refused for want of the window asked for.
std::optional<BackEnd> chosen(const Situation& s, bool window_opens) {
  const bool window = tries_window(s) && window_opens;
  if (tries_window(s) && !window && needs_window(s)) return std::nullopt;
  if (window) return BackEnd::window;
  if (tries_terminal(s, false)) return BackEnd::terminal;
  return BackEnd::none;
}

TEST(RunPlan, BackEndAndWhoReadsTheKeys) {
  struct Case {
    std::string_view display;
    bool has_script, on_stdin, stdin_tty, at_terminal, window_opens;
    std::optional<BackEnd> back_end;
    bool terminal_reads;
  };
  const auto W = BackEnd::window, T = BackEnd::terminal, N = BackEnd::none;
  const Case cases[] = {
      // auto: the window when one opens, else the terminal when at one, else nothing.
      {"auto", false, false, true, true, true, W, true},
      {"auto", false, false, true, true, false, T, true},
      {"auto", false, false, false, false, false, N, true},
      // auto with the script on standard input never takes the terminal, whose input it is.
      {"auto", true, true, false, true, false, N, false},
      // A script from a file, standard input a terminal: the terminal reads keys after it.
      {"auto", true, false, true, true, false, T, true},
      // ... standard input no terminal: the script is all there is.
      {"terminal", true, false, false, true, false, T, false},
      // window: no window refuses the run, even at a terminal.
      {"window", false, false, true, true, false, std::nullopt, true},
      {"window", false, false, true, true, true, W, true},
      // terminal and none never try a window.
      {"terminal", false, false, true, true, true, T, true},
      {"none", false, false, true, true, true, N, true},
      {"terminal", false, false, false, false, true, T, true},  // asked for: opened all the same
  };
  for (const Case& c : cases) {
    Situation s{c.display, c.has_script, c.on_stdin, c.stdin_tty, c.at_terminal};
    SCOPED_TRACE(::testing::Message() << c.display << " script " << c.has_script << " stdin "
                                      << c.on_stdin << " tty " << c.stdin_tty << " at terminal "
                                      << c.at_terminal << " window opens " << c.window_opens);
    EXPECT_EQ(chosen(s, c.window_opens), c.back_end);
    EXPECT_EQ(terminal_reads_keys(s), c.terminal_reads);
  }
  // Once a window is open the terminal is never opened beside it.
  EXPECT_FALSE(tries_terminal(Situation{"terminal"}, true));
}

TEST(RunPlan, KeysComeFromTheScriptThenTheBackEndAtTheirPace) {
  struct Case {
    bool has_script, stdin_tty;
    BackEnd shown_on;
    std::optional<int> delay;
    KeyPlan plan;
  };
  const Case cases[] = {
      // Nothing shown and no script: standard input is the script, typed at full speed.
      {false, false, BackEnd::none, std::nullopt, {true, false, 0}},
      {true, false, BackEnd::none, std::nullopt, {false, false, 0}},
      {true, false, BackEnd::none, 7, {false, false, 7}},
      // Shown: 20 ms a key unless told, and the back end's keyboard after the script.
      {true, false, BackEnd::window, std::nullopt, {false, true, 20}},
      {false, true, BackEnd::terminal, std::nullopt, {false, true, 20}},
      {true, true, BackEnd::terminal, 0, {false, true, 0}},
      // A terminal whose standard input is no terminal reads no keys after the script.
      {true, false, BackEnd::terminal, std::nullopt, {false, false, 20}},
  };
  for (const Case& c : cases) {
    Situation s{"auto", c.has_script, false, c.stdin_tty, true};
    const KeyPlan k = key_plan(s, c.shown_on, c.delay);
    SCOPED_TRACE(::testing::Message() << "script " << c.has_script << " tty " << c.stdin_tty
                                      << " back end " << int(c.shown_on));
    EXPECT_EQ(k.script_from_stdin, c.plan.script_from_stdin);
    EXPECT_EQ(k.live_after_script, c.plan.live_after_script);
    EXPECT_EQ(k.delay_ms, c.plan.delay_ms);
  }
}

TEST(RunPlan, SpeakerFinalScreenAndHeldError) {
  EXPECT_EQ(speaker_plan(BackEnd::window, false), SpeakerPlan::window_audio);
  EXPECT_EQ(speaker_plan(BackEnd::terminal, false), SpeakerPlan::terminal_bell);
  EXPECT_EQ(speaker_plan(BackEnd::none, false), SpeakerPlan::silent);
  for (BackEnd b : {BackEnd::window, BackEnd::terminal, BackEnd::none})
    EXPECT_EQ(speaker_plan(b, true), SpeakerPlan::silent);

  EXPECT_FALSE(input_ended(false, false));
  EXPECT_TRUE(input_ended(true, false));
  EXPECT_TRUE(input_ended(false, true));

  struct HoldCase {
    BackEnd shown_on;
    bool run_error, break_key, input_ended;
    int signal;
    Hold hold;
  };
  const HoldCase holds[] = {
      {BackEnd::window, true, false, false, 0, Hold::error_screen},
      {BackEnd::window, true, false, true, 0, Hold::error_screen},
      {BackEnd::window, true, false, false, SIGTERM, Hold::none},
      {BackEnd::window, false, true, false, 0, Hold::break_screen},
      {BackEnd::window, false, true, true, 0, Hold::none},  // the script used up
      {BackEnd::window, false, true, false, SIGHUP, Hold::none},
      {BackEnd::window, false, false, false, 0, Hold::none},
      {BackEnd::terminal, true, false, false, 0, Hold::none},
      {BackEnd::terminal, false, true, false, 0, Hold::none},
  };
  for (const HoldCase& c : holds)
    EXPECT_EQ(hold_plan(c.shown_on, c.run_error, c.break_key, c.input_ended, c.signal), c.hold)
        << int(c.shown_on) << c.run_error << c.break_key << c.input_ended << c.signal;

  Situation s;
  EXPECT_TRUE(says_why_no_window(s, false, true));
  EXPECT_FALSE(says_why_no_window(s, true, true));
  EXPECT_FALSE(says_why_no_window(s, false, false));  // no display at all: quietly
  s.display = "terminal";
  EXPECT_FALSE(says_why_no_window(s, false, true));
}

TEST(RunPlan, EndingSignalThenRefusedScriptThenRunErrorThenLostOutput) {
  struct Case {
    int signal;
    bool script_refused;
    bool run_error;
    int run_status;
    bool written;
    Ending end;
  };
  const Case cases[] = {
      {0, false, false, 0, true, {0, 0}},
      {0, false, false, 0, false, {0, output_failed}},
      {0, false, true, 3, false, {0, 3}},  // a run-time error's status says more than a lost output
      {0, false, true, 4, true, {0, 4}},
      {0, true, false, 0, true, {0, bad_usage}},     // the script refused during the run
      {0, true, false, 0, false, {0, bad_usage}},    // says more than a lost output
      {0, true, true, 3, true, {0, 3}},              // but less than a run-time error
      {SIGTERM, true, true, 3, true, {SIGTERM, 0}},  // an ending signal wins over all
      {SIGHUP, false, false, 0, false, {SIGHUP, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ending(c.signal, c.script_refused, c.run_error, c.run_status, c.written), c.end)
        << "signal " << c.signal << " refused " << c.script_refused << " error " << c.run_error
        << " written " << c.written;
  }
}

}  // namespace
}  // namespace wf::plan
