// SPDX-License-Identifier: MIT
#pragma once
// The command line, read once into the values the run is planned from. Its rules: options
// only, each at most once; a value given as --name=VALUE or as the next argument (never one
// that is an option itself, "-" alone being standard input), never empty; a flag takes no
// value; numbers in plain decimal digits (leading zeros allowed); every other value one of its
// names. Any other command line is refused with one line saying why, in the program's words.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/image_file.hpp"
#include "platform/files/lit_colour.hpp"
#include "platform/window/window_settings.hpp"

namespace wf::plan {

// --display: where the run is shown.
enum class DisplayChoice { automatic, window, terminal, none };

struct Options {
  DisplayChoice display = DisplayChoice::automatic;
  std::optional<std::string> keys;  // a key script's file, "-" for standard input
  std::optional<int> key_delay_ms;  // when not given: as the back end types (see run_plan.hpp)
  std::optional<std::string> screenshot;
  std::optional<std::string> frames;
  std::optional<std::string> movie;
  int frame_ms = 500;
  Aspect aspect = Aspect::raw;
  bool text = false;
  bool mute = false;
  bool pixels = false;
  bool fullscreen = false;  // at start, for this run; otherwise as remembered
  std::optional<Colour> colour;
  std::optional<Scaling> scaling;
  friend bool operator==(const Options&, const Options&) = default;
};

// What the command line asks for: a run with its options, the help, the version, or nothing
// but the line saying why it is refused.
struct CommandLine {
  enum class Ask { run, help, version, refused } ask = Ask::run;
  Options options;
  std::string problem;  // when refused: "--keys given twice", without the program's name
};

// The arguments without the program's name. --help (-h) and --version are answered whatever
// else is given.
CommandLine read_command_line(std::span<const std::string_view> args);

// `text` as a whole number from `low` to `high` in decimal digits alone (leading zeros
// allowed: 0100 is a hundred); nullopt for anything else.
std::optional<int> decimal_in(std::string_view text, int low, int high) noexcept;

// What --help prints (the program's version not in it).
std::string_view help_text();

}  // namespace wf::plan
