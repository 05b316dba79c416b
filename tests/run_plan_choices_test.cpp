// SPDX-License-Identifier: MIT
// main()'s decisions: which back end shows the run and who reads the keys, how the window
// starts and what it keeps, the key delay, the speaker, which screen is final, whether a window
// holds an error's screen, and how the process ends.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "run_plan.hpp"

namespace wf::plan {
namespace {

constexpr auto automatic = DisplayChoice::automatic, window = DisplayChoice::window,
               terminal = DisplayChoice::terminal, none = DisplayChoice::none;

TEST(RunPlan, BackEndsOpenedInTurnAndWhoReadsTheKeys) {
  struct Case {
    DisplayChoice display;
    bool has_script, on_stdin, stdin_tty, at_terminal, window_opens;
    std::optional<BackEnd> back_end;
    std::string_view opened;  // what was asked to open, in order: W the window, T the terminal
    bool terminal_reads;
  };
  const auto W = BackEnd::window, T = BackEnd::terminal, N = BackEnd::none;
  const Case cases[] = {
      // auto: the window when one opens, else the terminal when at one, else nothing.
      {automatic, false, false, true, true, true, W, "W", true},
      {automatic, false, false, true, true, false, T, "WT", true},
      {automatic, false, false, false, false, false, N, "W", true},
      // auto with the script on standard input never takes the terminal, whose input it is.
      {automatic, true, true, false, true, false, N, "W", false},
      // A script from a file, standard input a terminal: the terminal reads keys after it.
      {automatic, true, false, true, true, false, T, "WT", true},
      // ... standard input no terminal: the script is all there is.
      {terminal, true, false, false, true, false, T, "T", false},
      // window: no window refuses the run, even at a terminal, and nothing else is opened.
      {window, false, false, true, true, false, std::nullopt, "W", true},
      {window, false, false, true, true, true, W, "W", true},
      // terminal and none never try a window.
      {terminal, false, false, true, true, true, T, "T", true},
      {none, false, false, true, true, true, N, "", true},
      {terminal, false, false, false, false, true, T, "T", true},  // asked for: opened all the same
  };
  for (const Case& c : cases) {
    Situation s{c.display, c.has_script, c.on_stdin, c.stdin_tty, c.at_terminal};
    SCOPED_TRACE(::testing::Message() << int(c.display) << " script " << c.has_script << " stdin "
                                      << c.on_stdin << " tty " << c.stdin_tty << " at terminal "
                                      << c.at_terminal << " window opens " << c.window_opens);
    std::string opened;
    const auto back_end = open_back_end(
        s, [&] { return opened += 'W', c.window_opens; }, [&] { opened += 'T'; });
    EXPECT_EQ(back_end, c.back_end);
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(terminal_reads_keys(s), c.terminal_reads);
  }
  // A terminal that cannot be opened refuses the run with its own reason.
  EXPECT_THROW(open_back_end(
                   Situation{automatic, false, false, true, true}, [] { return false; },
                   [] { throw std::runtime_error("no terminal"); }),
               std::runtime_error);
}

TEST(RunPlan, TheCommandLineSaysWhatTheSituationKnows) {
  Options o;
  Situation s = situation_of(o, true, false);
  EXPECT_EQ(s.display, automatic);
  EXPECT_FALSE(s.has_script);
  EXPECT_TRUE(s.stdin_is_terminal);
  EXPECT_FALSE(s.at_terminal);
  o.display = none;
  o.keys = "-";
  s = situation_of(o, false, true);
  EXPECT_EQ(s.display, none);
  EXPECT_TRUE(s.has_script && s.script_on_stdin && s.at_terminal);
  o.keys = "./-";
  EXPECT_FALSE(situation_of(o, false, true).script_on_stdin);
}

// The window's settings: the command line wins for its run, else the file, else the default;
// only what the window's keys changed is kept.
TEST(RunPlan, WindowStartsAsGivenElseAsRememberedAndKeepsOnlyWhatItsKeysChanged) {
  const RememberedSettings nothing,
      remembered{Scaling::integer,     Colour::green,          true, false,
                 WindowSize{800, 600}, WindowPosition{-20, 40}};
  struct Start {
    Options given;
    RememberedSettings remembered;
    Colour colour;
    Scaling scaling;
    bool fullscreen, sound;
  };
  Options amber, sharp, mute, full;
  amber.colour = Colour::amber;
  sharp.scaling = Scaling::sharp;
  mute.mute = true;
  full.fullscreen = true;
  const Start starts[] = {
      {{}, nothing, Colour::white, Scaling::sharp, false, true},
      {{}, remembered, Colour::green, Scaling::integer, true, false},
      {amber, remembered, Colour::amber, Scaling::integer, true, false},
      {sharp, remembered, Colour::green, Scaling::sharp, true, false},
      {mute, nothing, Colour::white, Scaling::sharp, false, false},
      {full, nothing, Colour::white, Scaling::sharp, true, true},
      {amber, nothing, Colour::amber, Scaling::sharp, false, true},
  };
  for (const Start& c : starts) {
    const WindowSettings w = window_start(c.given, c.remembered);
    EXPECT_EQ(w.colour, c.colour);
    EXPECT_EQ(w.scaling, c.scaling);
    EXPECT_EQ(w.fullscreen, c.fullscreen);
    EXPECT_EQ(w.sound, c.sound);
    // No option names a size or place: the remembered ones, full screen or not.
    EXPECT_EQ(w.size, c.remembered.size);
    EXPECT_EQ(w.position, c.remembered.position);
  }

  // Whatever the window started with, a setting is kept only when its keys changed it.
  const WindowSettings started = window_start(amber, nothing);
  EXPECT_EQ(window_changes(started, started), RememberedSettings{});  // --colour=amber not kept
  WindowSettings left = started;
  left.colour = Colour::green;  // Alt+C
  EXPECT_EQ(window_changes(started, left), (RememberedSettings{{}, Colour::green, {}, {}, {}, {}}));
  left = started;
  left.scaling = Scaling::integer;  // Alt+I
  left.fullscreen = true;           // Alt+Enter
  left.sound = false;               // Alt+M
  EXPECT_EQ(window_changes(started, left),
            (RememberedSettings{Scaling::integer, {}, true, false, {}, {}}));
  // Switched and switched back: nothing changed.
  EXPECT_EQ(window_changes(left, left), RememberedSettings{});

  // The size and place: kept when the user gave others than the window started with; a window
  // left as it placed itself (none read back) or put back where it was keeps nothing.
  const WindowSettings first = window_start({}, nothing), back = window_start({}, remembered);
  const WindowSize big{1280, 960};
  const WindowPosition corner{0, 0};
  const struct {
    const WindowSettings& started;
    std::optional<WindowSize> size;
    std::optional<WindowPosition> position;
    std::optional<WindowSize> kept_size;
    std::optional<WindowPosition> kept_position;
  } places[] = {
      {first, {}, {}, {}, {}},
      {first, big, corner, big, corner},
      {first, {}, corner, {}, corner},  // moved only
      {back, {}, {}, {}, {}},
      {back, remembered.size, remembered.position, {}, {}},  // put back
      {back, remembered.size, corner, {}, corner},
      {back, big, remembered.position, big, {}},
  };
  for (const auto& c : places) {
    WindowSettings at_end = c.started;
    if (c.size) at_end.size = c.size;
    if (c.position) at_end.position = c.position;
    const RememberedSettings kept = window_changes(c.started, at_end);
    EXPECT_EQ(kept.size, c.kept_size);
    EXPECT_EQ(kept.position, c.kept_position);
  }
  // Full screen at the end is kept beside a windowed size it leaves as it was.
  WindowSettings full_at_end = first;
  full_at_end.fullscreen = true;
  full_at_end.size = big;
  EXPECT_EQ(window_changes(first, full_at_end), (RememberedSettings{{}, {}, true, {}, big, {}}));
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
    Situation s{automatic, c.has_script, false, c.stdin_tty, true};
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
  s.display = terminal;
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
