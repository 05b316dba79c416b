// wireframe: the command line picks how the run meets the user (a window, the terminal, or
// nothing but images and text at the end) and runs the program on that machine.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "graphics/text_cells.hpp"
#include "platform/frame_recorder.hpp"
#include "platform/headless/script_keyboard.hpp"
#include "platform/headless/silent.hpp"
#include "platform/image_file.hpp"
#include "platform/key_script.hpp"
#include "platform/run_signals.hpp"
#include "platform/terminal/terminal.hpp"
#include "platform/window/window.hpp"
#include "viewer/program.hpp"

namespace {

constexpr int bad_usage = 2;
constexpr int cannot_run = 1;

struct Options {
  std::string display = "auto";
  std::optional<std::string> keys;
  std::optional<std::string> screenshot;
  std::optional<std::string> frames;
  bool text = false;
  bool mute = false;
  std::string colour = "white";
  bool pixels = false;
};

// Why the run cannot start; `status` is the exit status to end with.
struct Refusal {
  int status;
  std::string message;
};

// The keyboard the program reads, noting whether the input ran out.
class WatchedKeyboard final : public wf::Keyboard {
 public:
  explicit WatchedKeyboard(wf::Keyboard& keys) : keys_(keys) {}
  wf::KeyEvent wait_key() override {
    wf::KeyEvent e = keys_.wait_key();
    if (e.kind == wf::KeyEvent::Kind::ended) ended_ = true;
    return e;
  }
  bool input_ended() const noexcept { return ended_; }

 private:
  wf::Keyboard& keys_;
  bool ended_ = false;
};

std::vector<wf::ScriptKey> read_key_script(const std::string& name) {
  std::string text;
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
    if (std::cin.bad()) throw Refusal{bad_usage, "cannot read the key script from standard input"};
  } else {
    std::ifstream file(name, std::ios::binary);
    if (!file) throw Refusal{bad_usage, "cannot read the key script " + name};
    text.assign(std::istreambuf_iterator<char>(file), {});
    if (file.bad()) throw Refusal{bad_usage, "cannot read the key script " + name};
  }
  try {
    return wf::parse_key_script(text);
  } catch (const wf::KeyScriptError& e) {
    throw Refusal{bad_usage,
                  (name == "-" ? std::string("standard input") : name) + ": " + e.what()};
  }
}

void check_options(const Options& o) {
  if (o.screenshot && !wf::image_format_for(*o.screenshot))
    throw Refusal{bad_usage, "--screenshot: the file name must end in .png or .pbm"};
  if (o.screenshot) {
    // Found out before the run, not after it.
    auto folder = std::filesystem::path(*o.screenshot).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder))
      throw Refusal{bad_usage, "--screenshot: there is no folder " + folder.string()};
  }
  if (o.frames) {
    std::error_code ec;
    std::filesystem::create_directories(*o.frames, ec);
    if (!std::filesystem::is_directory(*o.frames))
      throw Refusal{bad_usage, "--frames: " + *o.frames + " is not a folder that can be made"};
  }
}

int run(const Options& o) {
  check_options(o);
  std::optional<wf::ScriptKeyboard> script;
  if (o.keys) script.emplace(read_key_script(*o.keys));

  // The back end: the window when asked for or when a graphical display can be had, else the
  // terminal when the run is at one, else nothing but the images and text at the end.
  std::unique_ptr<wf::Window> window;
  std::unique_ptr<wf::Terminal> terminal;
  const bool script_on_stdin = o.keys && *o.keys == "-";
  if (o.display == "window" || o.display == "auto") {
    std::string why_not;
    window = wf::Window::open(o.colour, why_not);
    if (!window && o.display == "window") throw Refusal{cannot_run, "no window: " + why_not};
  }
  if (!window &&
      (o.display == "terminal" || (o.display == "auto" && !script_on_stdin && wf::on_terminal()))) {
    try {
      wf::TerminalOptions t;
      t.colour = wf::terminal_colour(o.colour);
      t.read_keys = !script;
      t.shape = o.pixels ? wf::TerminalShape::pixels : wf::TerminalShape::four_by_three;
      t.bell = !o.mute;
      terminal = std::make_unique<wf::Terminal>(t);
    } catch (const std::exception& e) {
      throw Refusal{cannot_run, std::string("no terminal: ") + e.what()};
    }
  }
  // Without a back end of its own the run reads its keys as a script on standard input.
  if (!window && !terminal && !script) script.emplace(read_key_script("-"));

  wf::Display* shown_on = window     ? static_cast<wf::Display*>(window.get())
                          : terminal ? static_cast<wf::Display*>(terminal.get())
                                     : nullptr;
  wf::Keyboard& keys = script   ? static_cast<wf::Keyboard&>(*script)
                       : window ? static_cast<wf::Keyboard&>(*window)
                                : static_cast<wf::Keyboard&>(*terminal);

  wf::SilentSpeaker silent;
  std::unique_ptr<wf::WindowSpeaker> window_speaker;
  std::optional<wf::TerminalBell> bell;
  wf::Speaker* speaker = &silent;
  if (!o.mute && window) {
    std::string why_not;
    window_speaker = wf::WindowSpeaker::open(why_not);
    if (window_speaker)
      speaker = window_speaker.get();
    else
      std::fprintf(stderr, "wireframe: no audio device (%s); running silent\n", why_not.c_str());
  } else if (!o.mute && terminal) {
    speaker = &bell.emplace();
  }

  wf::FrameRecorder recorder(shown_on,
                             o.frames ? std::filesystem::path(*o.frames) : std::filesystem::path());
  WatchedKeyboard watched(keys);
  wf::Machine machine{watched, *speaker, recorder};
  wf::RunEnd outcome = wf::run_program(machine);
  if (terminal) terminal->restore();

  if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
  const wf::Frame& final_screen = recorder.final_screen(watched.input_ended());
  if (o.screenshot) wf::write_image(final_screen, *o.screenshot);
  if (o.text) {
    for (const auto& row : wf::screen_text(final_screen)) std::printf("%s\n", row.c_str());
    std::fflush(stdout);
  }
  if (window && outcome.is_error()) window->hold(outcome.report);
  // A signal that ended the run ends the process too, now that the terminal is back.
  if (const int sig = wf::run_signals::ending_signal()) wf::run_signals::end_by(sig);
  return outcome.exit_status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws a wireframe aircraft for three typed angles (X,Y,Z), and asks again.",
               "wireframe"};
  Options o;
  app.add_option("--display", o.display, "Where the run is shown (default auto)")
      ->check(CLI::IsMember({"auto", "window", "terminal", "none"}));
  app.add_option("--keys", o.keys, "Type the keys of a key script (- reads standard input)")
      ->type_name("FILE");
  app.add_option("--screenshot", o.screenshot, "At the end, write the screen to FILE (.png, .pbm)")
      ->type_name("FILE");
  app.add_option("--frames", o.frames, "Write the screen to DIR/frame-NNNNN.png at each new line")
      ->type_name("DIR");
  app.add_flag("--text", o.text, "At the end, print the 25 text rows of the screen");
  app.add_flag("--mute", o.mute, "No sound");
  app.add_option("--colour", o.colour, "Colour of lit pixels in the window and the terminal")
      ->check(CLI::IsMember({"white", "green", "amber"}));
  app.add_flag("--pixels", o.pixels,
               "In the terminal, one dot per pixel at full size (320 x 50) instead of 4:3");
  app.set_version_flag("--version", "wireframe " WIREFRAME_VERSION);
  app.footer(
      "Keys at the prompt: Left, Right, End, Ctrl+End, Esc, Backspace, Del, Ins, Tab, Enter;\n"
      "Ctrl+C or Ctrl+Pause ends the run. In the window: Alt+Enter full screen, Alt+S\n"
      "screenshot, Alt+V types the clipboard.\n"
      "Exit status: 0 after the break key or the end of the keys, 3 after a run-time error,\n"
      "4 after an error without a line number, 2 for a bad command line or key script,\n"
      "1 when the chosen display cannot be used or an image cannot be written.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "wireframe: %s (see wireframe --help)\n", e.what());
    return bad_usage;
  }
  try {
    wf::run_signals::install();
    return run(o);
  } catch (const Refusal& r) {
    std::fprintf(stderr, "wireframe: %s\n", r.message.c_str());
    return r.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wireframe: %s\n", e.what());
    return cannot_run;
  }
}
