// SPDX-License-Identifier: MIT
// wireframe: the command line picks how the run meets the user (a window, the terminal, or
// nothing but images and text at the end) and runs the program on that machine.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "graphics/text_cells.hpp"
#include "platform/files/atomic_file.hpp"
#include "platform/files/final_screen.hpp"
#include "platform/files/frame_recorder.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/lit_colour.hpp"
#include "platform/files/output_names.hpp"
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
using wf::plan::Options;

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

wf::RecordingOptions recording_options(const Options& o, const wf::NamedColour& colour) {
  wf::RecordingOptions r;
  if (o.frames) r.frames_dir = *o.frames;
  if (o.movie) r.movie = *o.movie;
  r.aspect = o.aspect;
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
bool write_outputs(const Options& o, wf::FrameRecorder& recorder, const wf::Frame& final_screen) {
  bool written = true;
  for (const auto& problem : recorder.finish()) {
    say(problem);
    written = false;
  }
  if (o.screenshot) {
    try {
      wf::write_image(final_screen, *o.screenshot, o.aspect);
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

// How the window starts: as the command line says for this run, else as the last window was
// left, with the folder Alt+S writes to.
wf::WindowSettings window_settings(const Options& o, const wf::RememberedSettings& remembered) {
  wf::WindowSettings s = wf::plan::window_start(o, remembered);
  // Only Alt+S needs the folder; a run started in one that has since gone runs all the same.
  std::error_code no_folder;
  const auto current = std::filesystem::current_path(no_folder);
  if (!current.empty()) s.screenshots = wf::screenshot_folder(current);
  return s;
}

// What the window's keys changed, for the next run; a failure to keep it costs the run nothing
// but a line.
void remember(const wf::WindowSettings& started, const wf::WindowSettings& left) {
  try {
    wf::remember_settings(wf::plan::window_changes(started, left));
  } catch (const std::exception& e) {
    say(std::string("the window's settings are not kept: ") + e.what());
  }
}

// The back end that shows the run, as the plan opens them, and how the window started.
struct Shown {
  wf::plan::BackEnd back_end = wf::plan::BackEnd::none;
  std::unique_ptr<wf::WindowRun> window;
  std::unique_ptr<wf::Terminal> terminal;
  wf::WindowSettings started;  // the window's settings at its start

  wf::Display* display() const {
    return window ? static_cast<wf::Display*>(window.get()) : terminal.get();
  }
  wf::LiveKeyboard* keyboard() const {
    return window ? static_cast<wf::LiveKeyboard*>(window.get()) : terminal.get();
  }
};

// The window when asked for or when a graphical display can be had, else the terminal when the
// run is at one, else nothing but the images and text at the end; nullopt when the break key
// came while the window opened.
std::optional<Shown> open_shown(const Options& o, const wf::plan::Situation& situation,
                                const wf::NamedColour& colour) {
  namespace plan = wf::plan;
  Shown shown;
  std::string why_not;
  bool display_named = false;
  auto open_window = [&] {
    // Made only where a window can be had: runs without one keep away from the user's files
    // (the remembered settings, the pictures folder's name).
    display_named = wf::graphical_display_named();
    if (display_named) {
      std::string problem;
      const wf::RememberedSettings remembered = wf::load_settings(problem);
      if (!problem.empty()) say(problem);
      shown.started = window_settings(o, remembered);
    } else {
      shown.started = plan::window_start(o, {});
    }
    shown.window = wf::open_window(shown.started, why_not);
    return shown.window != nullptr;
  };
  auto open_terminal = [&] {
    try {
      wf::TerminalOptions t;
      t.colour = std::string(colour.terminal_sgr);
      t.read_keys = plan::terminal_reads_keys(situation);
      t.shape = o.pixels ? wf::TerminalShape::pixels : wf::TerminalShape::four_by_three;
      t.bell = !o.mute;
      shown.terminal = std::make_unique<wf::Terminal>(t);
    } catch (const std::exception& e) {
      throw Refusal{cannot_run, std::string("no terminal: ") + e.what()};
    }
  };
  std::optional<plan::BackEnd> opened;
  try {
    opened = plan::open_back_end(situation, open_window, open_terminal);
  } catch (const wf::BrokenWhileOpening&) {
    return std::nullopt;
  }
  if (!opened) throw Refusal{cannot_run, "no window: " + why_not};
  shown.back_end = *opened;
  if (plan::says_why_no_window(situation, shown.window != nullptr, display_named))
    say("no window: " + why_not +
        (shown.terminal ? "; running in the terminal" : "; running without a display"));
  return shown;
}

// What sounds the tones, as the plan says: the window's sound (silent, with a line, where
// there is no device), the terminal's bell, or nothing.
wf::Speaker* speaker_for(Shown& shown, const Options& o, wf::SilentSpeaker& silent,
                         std::optional<wf::TerminalBell>& bell) {
  namespace plan = wf::plan;
  // The window's sound is opened unless --mute says none: sound the settings keep off is only
  // silenced in the window, where Alt+M turns it on.
  const bool muted = o.mute;
  switch (plan::speaker_plan(shown.back_end, muted)) {
    case plan::SpeakerPlan::window_audio: {
      std::string no_audio;
      if (wf::Speaker* window_speaker = shown.window->open_speaker(no_audio)) return window_speaker;
      say("no audio device (" + no_audio + "); running silent");
      break;
    }
    case plan::SpeakerPlan::terminal_bell:
      return &bell.emplace(shown.terminal->output_fd());
    case plan::SpeakerPlan::silent:
      break;
  }
  return &silent;
}

// Holds the window's final screen, as the plan says, until a key, closing or a signal.
void hold(const Shown& shown, const wf::RunEnd& outcome, bool input_ended) {
  namespace plan = wf::plan;
  switch (plan::hold_plan(shown.back_end, outcome.is_error(),
                          outcome.kind == wf::RunEnd::Kind::break_key, input_ended,
                          wf::run_signals::ending_signal())) {
    case plan::Hold::error_screen:
      shown.window->hold(outcome.report);
      break;
    case plan::Hold::break_screen:
      shown.window->hold_after_break();
      break;
    case plan::Hold::none:
      break;
  }
}

int run(const Options& o) {
  namespace plan = wf::plan;
  if (auto problem = wf::outputs_problem({o.screenshot, o.movie, o.frames}))
    throw Refusal{bad_usage, *problem};
  const wf::NamedColour& colour = wf::named_colour(o.colour.value_or(wf::Colour::white));
  std::unique_ptr<wf::KeyScriptSource> script;
  if (o.keys) script = read_keys(*o.keys);

  const plan::Situation situation = plan::situation_of(o, ::isatty(0) != 0, wf::on_terminal());
  std::optional<Shown> shown = open_shown(o, situation, colour);
  if (!shown) return 0;  // the break key, before anything was run

  // A script is typed into the window or terminal; the live keyboard takes over after it when
  // there is a keyboard to read.
  const plan::KeyPlan key_plan = plan::key_plan(situation, shown->back_end, o.key_delay_ms);
  if (key_plan.script_from_stdin) script = read_keys("-");
  if (!script) script = std::make_unique<wf::KeyScriptSource>(std::vector<wf::ScriptKey>{});
  wf::ScriptedKeyboard keys(std::move(script), shown->keyboard(), key_plan.live_after_script,
                            key_plan.delay_ms);
  wf::SilentSpeaker silent;
  std::optional<wf::TerminalBell> bell;
  wf::Speaker* speaker = speaker_for(*shown, o, silent, bell);

  // Every check has passed: only now is the frames folder made, so that a refused run leaves
  // nothing behind.
  const wf::RecordingOptions recording = recording_options(o, colour);
  wf::FinalScreen final_screen(shown->display());
  wf::FrameRecorder recorder(&final_screen, recording);
  try {
    recorder.start();
  } catch (const wf::OutputError& e) {
    throw Refusal{bad_usage, e.what()};
  }
  wf::RecordingKeyboard recording_keys(keys, recorder);
  wf::Machine machine{recording_keys, *speaker, recorder};
  wf::RunEnd outcome = wf::run_program(machine);
  // The terminal's final screen stays whole above the lines written below it next.
  if (shown->terminal)
    shown->terminal->restore(int(!outcome.report.empty()) + int(!keys.script_problem().empty()));

  if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
  // A script found bad as it came in ended the run there: refused, though its keys so far ran.
  const bool script_refused = !keys.script_problem().empty();
  if (script_refused) say(keys.script_problem());
  const bool input_ended = plan::input_ended(keys.script_ran_out(), !recorder.failure().empty());
  const bool written = write_outputs(o, recorder, final_screen.screen(input_ended));
  hold(*shown, outcome, input_ended);
  if (shown->window) remember(shown->started, shown->window->settings());
  auto ending = [&] {
    return plan::ending(wf::run_signals::ending_signal(), script_refused, outcome.is_error(),
                        outcome.exit_status, written);
  };
  // Everything is written and the status settled: a signal while the back ends are taken down
  // ends the process at once, and so does a window whose display takes too long about it.
  wf::run_signals::end_at_once(ending().status);
  shown.reset();
  // Read again: an ending signal while the window held the error's screen ends the process too.
  const plan::Ending end = ending();
  if (end.signal != 0) wf::run_signals::end_by(end.signal);
  return end.status;
}

// Prints the help or the version; a write that fails is said in one line, with status 1.
int answer(std::string_view text, const char* what) {
  if (auto why_not = write_standard_output(std::string(text))) {
    say(std::string("cannot write the ") + what + " to standard output: " + *why_not);
    return wf::plan::output_failed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using Ask = wf::plan::CommandLine::Ask;
  streams = wf::open_standard_streams();
  wf::run_signals::install();
  const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
  const wf::plan::CommandLine command_line = wf::plan::read_command_line(args);
  switch (command_line.ask) {
    case Ask::help:
      return answer(wf::plan::help_text(), "help");
    case Ask::version:
      return answer("wireframe " WIREFRAME_VERSION "\n", "version");
    case Ask::refused:
      say(command_line.problem + " (see wireframe --help)");
      return bad_usage;
    case Ask::run:
      break;
  }
  try {
    return run(command_line.options);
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
