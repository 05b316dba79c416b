// SPDX-License-Identifier: MIT
// wireframe: the command line picks how the run meets the user (a window, the terminal, or
// nothing but images and text at the end) and runs the program on that machine.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/text_cells.hpp"
#include "option_values.hpp"
#include "platform/files/atomic_file.hpp"
#include "platform/files/final_screen.hpp"
#include "platform/files/frame_recorder.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/lit_colour.hpp"
#include "platform/headless/silent.hpp"
#include "platform/keys/key_script_file.hpp"
#include "platform/keys/scripted_keyboard.hpp"
#include "platform/process/run_signals.hpp"
#include "platform/process/write_all.hpp"
#include "platform/terminal/terminal.hpp"
#include "platform/window/remembered_settings.hpp"
#include "platform/window/screenshot_folder.hpp"
#include "platform/window/window_loader.hpp"
#include "program/program.hpp"
#include "run_plan.hpp"
#include "standard_streams.hpp"

namespace {

using wf::plan::bad_usage;
using wf::plan::cannot_run;

struct Options {
  std::string display = "auto";
  std::optional<std::string> keys;
  std::optional<std::string> key_delay;
  std::optional<int> key_delay_ms;
  std::optional<std::string> screenshot;
  std::optional<std::string> frames;
  std::optional<std::string> movie;
  std::optional<std::string> frame_ms_text;
  int frame_ms = 500;
  std::string aspect = "raw";
  bool text = false;
  bool mute = false;
  std::optional<std::string> colour;  // white when not given (the window: as remembered)
  bool pixels = false;
  bool fullscreen = false;
  std::optional<std::string> scaling;

  // The colour of the terminal and the outputs, from the one table of colours (the command line
  // takes no other name).
  const wf::NamedColour& lit_colour() const { return *wf::colour_named(colour.value_or("white")); }
};

// The names --colour takes.
std::vector<std::string> colour_names() {
  std::vector<std::string> names;
  for (const wf::NamedColour& c : wf::lit_colours) names.emplace_back(c.name);
  return names;
}

// Why the run cannot start; `status` is the exit status to end with.
struct Refusal {
  int status;
  std::string message;
};

wf::StandardStreams streams;

void say(const std::string& line) { std::fprintf(stderr, "wireframe: %s\n", line.c_str()); }

// The script's keys; an ending signal that came while it was read ends the process here (there
// is nothing to put back and nothing has been drawn).
std::unique_ptr<wf::KeyScriptSource> read_keys(const std::string& name) {
  std::unique_ptr<wf::KeyScriptSource> keys;
  try {
    keys = wf::KeyScriptSource::open(name, streams.closed[0]);
  } catch (const wf::KeyScriptError& e) {
    throw Refusal{bad_usage, e.what()};
  }
  if (!keys) wf::run_signals::end_by(wf::run_signals::ending_signal());
  return keys;
}

// The image outputs are checked before the run, so that a run is not wasted on an output that
// cannot be written; nothing is made here.
void check_options(const Options& o) {
  if (o.screenshot && !wf::image_format_for(*o.screenshot))
    throw Refusal{bad_usage, "--screenshot: the file name must end in .png or .pbm"};
  if (o.movie && !wf::names_a_gif(*o.movie))
    throw Refusal{bad_usage, "--movie: the file name must end in .gif"};
  if (o.frames && o.screenshot && wf::names_a_frame_in(*o.screenshot, *o.frames))
    throw Refusal{bad_usage,
                  "--screenshot: " + *o.screenshot + " is the name of a frame of --frames"};
  try {
    if (o.screenshot) wf::check_can_create(*o.screenshot);
    if (o.movie) wf::check_can_create(*o.movie);
  } catch (const wf::OutputError& e) {
    throw Refusal{bad_usage, e.what()};
  }
  if (o.frames)
    if (auto problem = wf::frames_folder_problem(*o.frames))
      throw Refusal{bad_usage, "--frames: " + *problem};
}

wf::RecordingOptions recording_options(const Options& o, const wf::NamedColour& colour) {
  wf::RecordingOptions r;
  if (o.frames) r.frames_dir = *o.frames;
  if (o.movie) r.movie = *o.movie;
  r.aspect = *wf::aspect_named(o.aspect);
  r.frame_ms = o.frame_ms;
  r.lit = colour.lit;
  return r;
}

// Writes all of `text` to standard output; the reason when it cannot.
std::optional<std::string> write_standard_output(const std::string& text) {
  if (streams.closed[1]) return "standard output is closed";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (int error = wf::write_all(STDOUT_FILENO, {bytes, text.size()})) return std::strerror(error);
  return std::nullopt;
}

// The outputs asked for, each on its own: one that cannot be written does not keep the others
// from being written. Returns whether all of them were.
bool write_outputs(const Options& o, wf::Aspect aspect, wf::FrameRecorder& recorder,
                   const wf::Frame& final_screen) {
  bool written = true;
  for (const auto& problem : recorder.finish()) {
    say(problem);
    written = false;
  }
  if (o.screenshot) {
    try {
      wf::write_image(final_screen, *o.screenshot, aspect);
    } catch (const std::exception& e) {
      say(e.what());
      written = false;
    }
  }
  if (o.text) {
    std::string text;
    for (const auto& row : wf::screen_text(final_screen)) text += row + '\n';
    if (auto why_not = write_standard_output(text)) {
      say("cannot write the text to standard output: " + *why_not);
      written = false;
    }
  }
  return written;
}

// How the window starts: as the command line says, else as the last window was left.
wf::WindowSettings window_settings(const Options& o, const wf::RememberedSettings& remembered) {
  wf::WindowSettings s;
  s.colour = o.colour.value_or(remembered.colour.value_or(s.colour));
  s.scaling = o.scaling.value_or(remembered.scaling.value_or(s.scaling));
  s.fullscreen = o.fullscreen || remembered.fullscreen.value_or(false);
  // Only Alt+S needs the folder; a run started in one that has since gone runs all the same.
  std::error_code no_folder;
  const auto current = std::filesystem::current_path(no_folder);
  if (!current.empty()) s.screenshots = wf::screenshot_folder(current);
  return s;
}

// The window's settings as the run left them, for the next run; a failure to keep them costs
// the run nothing but a line.
void remember(const wf::WindowSettings& now, const wf::RememberedSettings& before) {
  const wf::RememberedSettings after{now.scaling, now.colour, now.fullscreen};
  // Nothing to keep when nothing changed from what the file said, each setting it leaves out
  // being the default (so no file of defaults where there was none).
  const wf::WindowSettings d;
  const wf::RememberedSettings was{before.scaling.value_or(d.scaling),
                                   before.colour.value_or(d.colour),
                                   before.fullscreen.value_or(d.fullscreen)};
  if (after == was) return;
  try {
    wf::save_settings(after);
  } catch (const std::exception& e) {
    say(std::string("the window's settings are not kept: ") + e.what());
  }
}

int run(const Options& o) {
  namespace plan = wf::plan;
  check_options(o);
  const wf::NamedColour& colour = o.lit_colour();
  std::unique_ptr<wf::KeyScriptSource> script;
  if (o.keys) script = read_keys(*o.keys);

  // The back end: the window when asked for or when a graphical display can be had, else the
  // terminal when the run is at one, else nothing but the images and text at the end.
  plan::Situation situation;
  situation.display = o.display;
  situation.has_script = o.keys.has_value();
  situation.script_on_stdin = o.keys && *o.keys == "-";
  situation.stdin_is_terminal = ::isatty(0) != 0;
  situation.at_terminal = wf::on_terminal();
  std::unique_ptr<wf::WindowRun> window;
  std::unique_ptr<wf::Terminal> terminal;
  std::string no_window;  // why a display that is there gave no window
  wf::RememberedSettings remembered;
  bool keep_settings = true;  // not over a file that was there but ignored: it stays the user's
  if (plan::tries_window(situation)) {
    // Made only where a window can be had: runs without one keep away from the user's files
    // (the remembered settings, the pictures folder's name).
    const bool display_named = wf::graphical_display_named();
    wf::WindowSettings settings;
    if (display_named) {
      std::string problem;
      remembered = wf::load_settings(problem);
      if (!problem.empty()) say(problem);
      keep_settings = problem.empty();
      settings = window_settings(o, remembered);
    }
    std::string why_not;
    try {
      window = wf::open_window(settings, why_not);
    } catch (const wf::BrokenWhileOpening&) {
      return 0;  // the break key, before anything was run
    }
    if (!window && plan::needs_window(situation))
      throw Refusal{cannot_run, "no window: " + why_not};
    if (plan::says_why_no_window(situation, window != nullptr, display_named)) no_window = why_not;
  }
  if (plan::tries_terminal(situation, window != nullptr)) {
    try {
      wf::TerminalOptions t;
      t.colour = std::string(colour.terminal_sgr);
      t.read_keys = plan::terminal_reads_keys(situation);
      t.shape = o.pixels ? wf::TerminalShape::pixels : wf::TerminalShape::four_by_three;
      t.bell = !o.mute;
      terminal = std::make_unique<wf::Terminal>(t);
    } catch (const std::exception& e) {
      throw Refusal{cannot_run, std::string("no terminal: ") + e.what()};
    }
  }
  if (!no_window.empty())
    say("no window: " + no_window +
        (terminal ? "; running in the terminal" : "; running without a display"));
  const plan::BackEnd shown = window     ? plan::BackEnd::window
                              : terminal ? plan::BackEnd::terminal
                                         : plan::BackEnd::none;
  wf::Display* shown_on = window     ? static_cast<wf::Display*>(window.get())
                          : terminal ? static_cast<wf::Display*>(terminal.get())
                                     : nullptr;
  wf::LiveKeyboard* live = window     ? static_cast<wf::LiveKeyboard*>(window.get())
                           : terminal ? static_cast<wf::LiveKeyboard*>(terminal.get())
                                      : nullptr;

  // A script is typed into the window or terminal; the live keyboard takes over after it when
  // there is a keyboard to read.
  const plan::KeyPlan key_plan = plan::key_plan(situation, shown, o.key_delay_ms);
  if (key_plan.script_from_stdin) script = read_keys("-");
  if (!script) script = std::make_unique<wf::KeyScriptSource>(std::vector<wf::ScriptKey>{});
  wf::ScriptedKeyboard keys(std::move(script), live, key_plan.live_after_script, key_plan.delay_ms);

  wf::SilentSpeaker silent;
  std::optional<wf::TerminalBell> bell;
  wf::Speaker* speaker = &silent;
  switch (plan::speaker_plan(shown, o.mute)) {
    case plan::SpeakerPlan::window_audio: {
      std::string why_not;
      if (wf::Speaker* window_speaker = window->open_speaker(why_not))
        speaker = window_speaker;
      else
        say("no audio device (" + why_not + "); running silent");
      break;
    }
    case plan::SpeakerPlan::terminal_bell:
      speaker = &bell.emplace(terminal->output_fd());
      break;
    case plan::SpeakerPlan::silent:
      break;
  }

  // Every check has passed: only now is the frames folder made, so that a refused run leaves
  // nothing behind.
  const wf::RecordingOptions recording = recording_options(o, colour);
  wf::FinalScreen final_screen(shown_on);
  wf::FrameRecorder recorder(&final_screen, recording);
  try {
    recorder.start();
  } catch (const wf::OutputError& e) {
    throw Refusal{bad_usage, e.what()};
  }
  wf::RecordingKeyboard recording_keys(keys, recorder);
  wf::Machine machine{recording_keys, *speaker, recorder};
  wf::RunEnd outcome = wf::run_program(machine);
  if (terminal) terminal->restore();

  if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
  // A script found bad as it came in ended the run there: refused, though its keys so far ran.
  const bool script_refused = !keys.script_problem().empty();
  if (script_refused) say(keys.script_problem());
  const bool input_ended = plan::input_ended(keys.script_ran_out(), !recorder.failure().empty());
  const bool written =
      write_outputs(o, recording.aspect, recorder, final_screen.screen(input_ended));
  switch (plan::hold_plan(shown, outcome.is_error(), outcome.kind == wf::RunEnd::Kind::break_key,
                          input_ended, wf::run_signals::ending_signal())) {
    case plan::Hold::error_screen:
      window->hold(outcome.report);
      break;
    case plan::Hold::break_screen:
      window->hold_after_break();
      break;
    case plan::Hold::none:
      break;
  }
  if (window && keep_settings) remember(window->settings(), remembered);
  window.reset();
  terminal.reset();
  // Read again: an ending signal while the window held the error's screen ends the process too.
  const plan::Ending end = plan::ending(wf::run_signals::ending_signal(), script_refused,
                                        outcome.is_error(), outcome.exit_status, written);
  if (end.signal != 0) wf::run_signals::end_by(end.signal);
  return end.status;
}

constexpr const char* help_footer =
    R"(The three numbers: X swings the camera between the nose and the tail, Y turns it
about the fuselage, Z turns the picture about the line of sight; 255 units make
6.28 radians. Type them as 10,20,30 and press Enter.

Keys at the prompt: Left, Right, End, Ctrl+End, Esc, Backspace, Del, Ins, Tab,
Enter; Ctrl+C or Ctrl+Pause ends the run. In the window: Alt+Enter full screen,
Alt+I sharp or whole-multiple scaling, Alt+S screenshot, Alt+V types the clipboard.
The window's scaling, colour and full screen are remembered for the next run in
$XDG_CONFIG_HOME/wireframe/window.conf (~/.config/...); options given win.

Key scripts (--keys): text in which each printable character types its key and
a line end is Enter; {Name} types a named key: {Enter} {Esc} {Tab} {Bksp}
{Left} {Right} {Up} {Down} {Home} {End} {Ins} {Del} {PgUp} {PgDn} {F1}..{F10}
{Ctrl+Left} {Ctrl+Right} {Ctrl+Home} {Ctrl+End} {Ctrl+PgDn} {Ctrl+A}..{Ctrl+Z}
{Break}; {{ types a {. Example: 1,2{Left}{Bksp}3,4 then a line end.

Exit status: 0 after the break key, the end of the key script or closing the
window; 3 after a run-time error; 4 after an error without a line number;
2 for a bad command line, an unreadable, oversized or bad key script, or an
image, movie or frames folder that cannot be created (or a used frames folder);
1 when the chosen display cannot be used or an output cannot be written (a
run-time error's 3 still wins); 128 + N after the ending signal N (SIGINT is
the break key).)";

}  // namespace

int main(int argc, char** argv) {
  streams = wf::open_standard_streams();
  wf::run_signals::install();
  CLI::App app{"Draws a wireframe aircraft for three typed angles (X,Y,Z), and asks again.",
               "wireframe"};
  Options o;
  app.add_option("--display", o.display, "Where the run is shown (default auto)")
      ->check(CLI::IsMember({"auto", "window", "terminal", "none"}));
  app.add_option("--keys", o.keys, "Type the keys of a key script (- reads standard input)")
      ->type_name("FILE");
  app.add_option("--key-delay", o.key_delay,
                 "Pause before each scripted key (default 0 headless, 20 in a window or terminal)")
      ->type_name("MS");
  app.add_option("--screenshot", o.screenshot, "At the end, write the screen to FILE (.png, .pbm)")
      ->type_name("FILE");
  app.add_option("--frames", o.frames,
                 "Write the screen to DIR/frame-NNNNNN.png at each new line, and DIR/frames.txt")
      ->type_name("DIR");
  app.add_option("--movie", o.movie, "Write the frames of --frames as a looping animated GIF")
      ->type_name("FILE.gif");
  app.add_option("--frame-ms", o.frame_ms_text,
                 "How long each frame of --movie shows (default 500)")
      ->type_name("MS");
  app.add_option("--aspect", o.aspect, "Images 640 x 200 (raw, default) or 640 x 480 (4:3)")
      ->check(CLI::IsMember({"raw", "4:3"}));
  app.add_flag("--text", o.text, "At the end, print the 25 text rows of the screen");
  app.add_flag("--mute", o.mute, "No sound");
  app.add_option("--colour", o.colour,
                 "Colour of lit pixels in the window, the terminal and the GIF")
      ->check(CLI::IsMember(colour_names()));
  app.add_flag("--pixels", o.pixels,
               "In the terminal, one dot per pixel at full size (320 x 50) instead of 4:3");
  app.add_flag("--fullscreen", o.fullscreen, "Start the window full screen (Alt+Enter switches)");
  app.add_option("--scaling", o.scaling,
                 "The window's picture: sharp (default) or whole multiples only (Alt+I switches)")
      ->check(CLI::IsMember({"sharp", "integer"}));
  app.set_version_flag("--version", "wireframe " WIREFRAME_VERSION);
  app.footer(help_footer);
  // The rules of the command line the parser words in its own way (or does not keep) first.
  std::vector<wf::OptionName> names;
  for (const CLI::Option* option : app.get_options())
    for (const std::string& name : option->get_lnames())
      names.push_back({"--" + name, option->get_expected_max() != 0});
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  if (auto problem = wf::command_line_problem(args, names)) {
    say(*problem + " (see wireframe --help)");
    return bad_usage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    say(std::string(e.what()) + " (see wireframe --help)");
    return bad_usage;
  }
  if (o.key_delay && !(o.key_delay_ms = wf::decimal_in(*o.key_delay, 0, 60000))) {
    say("--key-delay: " + *o.key_delay + " is not a whole number of milliseconds from 0 to 60000");
    return bad_usage;
  }
  if (o.frame_ms_text) {
    auto ms = wf::decimal_in(*o.frame_ms_text, 10, 655350);
    if (!ms) {
      say("--frame-ms: " + *o.frame_ms_text +
          " is not a whole number of milliseconds from 10 to 655350");
      return bad_usage;
    }
    o.frame_ms = *ms;
  }
  try {
    return run(o);
  } catch (const Refusal& r) {
    say(r.message);
    return r.status;
  } catch (const std::bad_alloc&) {
    say("out of memory");
    return cannot_run;
  } catch (const std::exception& e) {
    say(e.what());
    return cannot_run;
  }
}
