// SPDX-License-Identifier: MIT
#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "platform/keys/key_script.hpp"

namespace wf::plan {
namespace {

// How one option takes its value; the reason when it cannot, without the option's name.
using Apply = std::optional<std::string> (*)(Options& o, std::string_view value);

// An empty `value` marks a flag: the parser then refuses any "=" and hands `apply` an empty view.
// `apply` is null for --version, which read_command_line() answers before it would call it.
struct Rule {
  std::string_view name;   // "--keys"
  std::string_view value;  // what the help calls its value; empty for a flag
  std::string_view says;   // the help's line
  Apply apply;
};

// A value of a closed set of names: `names` is "auto|window|terminal|none".
template <class T, class Of>
std::optional<std::string> one_of(std::string_view value, std::string_view names, Of of, T& field) {
  // `field` is written only when `of` knows the name, so a refused value leaves it as it was.
  if (auto v = of(value)) {
    field = *v;
    return std::nullopt;
  }
  // The refusal reuses the help's spelling of the names: "raw|4:3" is shown as "raw,4:3". This
  // list and what `of` accepts are kept apart, so a new name has to go into both.
  std::string list(names);
  std::replace(list.begin(), list.end(), '|', ',');
  return shown_briefly(value) + " is not one of " + list;
}

// Both bounds are inclusive, and `field` is left alone on failure. For --frame-ms, 10 passes and 9
// is refused with the range spelled out.
std::optional<std::string> milliseconds(std::string_view value, int low, int high, int& field) {
  if (auto ms = decimal_in(value, low, high)) {
    field = *ms;
    return std::nullopt;
  }
  return shown_briefly(value) + " is not a whole number of milliseconds from " +
         std::to_string(low) + " to " + std::to_string(high);
}

// The match is exact, case included: "Window" gives nullopt, which one_of() turns into a refusal.
std::optional<DisplayChoice> display_named(std::string_view name) {
  if (name == "auto") return DisplayChoice::automatic;
  if (name == "window") return DisplayChoice::window;
  if (name == "terminal") return DisplayChoice::terminal;
  if (name == "none") return DisplayChoice::none;
  return std::nullopt;
}

// Takes any text. The parser has already turned away an empty value, and whether the name can be
// used is for run() to find out. "-" is stored as it stands, for situation_of() to recognise.
std::optional<std::string> file(std::optional<std::string>& field, std::string_view value) {
  field = std::string(value);
  return std::nullopt;
}

// Cannot fail; it returns an optional only so that a flag's lambda fits Apply.
std::optional<std::string> set(bool& field) {
  field = true;
  return std::nullopt;
}

// The rows stand in the order the help prints them. The size must be kept in step: too many rows
// do not compile, while too few leave blank ones at the end, which the help would list. --help and
// -h have no row; read_command_line() and make_help() name them themselves.
const std::array<Rule, 15> rules{{
    {"--display", "auto|window|terminal|none", "Where the run is shown (default auto)",
     [](Options& o, std::string_view v) {
       return one_of(v, "auto|window|terminal|none", display_named, o.display);
     }},
    {"--keys", "FILE", "Type a key script's keys (- for standard input)",
     [](Options& o, std::string_view v) { return file(o.keys, v); }},
    {"--key-delay", "MS", "Pause before each scripted key (0 headless, else 20)",
     [](Options& o, std::string_view v) {
       // Read into a plain int first, since the field is optional: it must stay unset on a
       // refusal, and a given 0 must differ from "not given", where key_plan() picks 0 or 20.
       int ms = 0;
       auto problem = milliseconds(v, 0, 60000, ms);
       if (!problem) o.key_delay_ms = ms;
       return problem;
     }},
    {"--screenshot", "FILE", "At the end, write the screen to FILE (.png, .pbm)",
     [](Options& o, std::string_view v) { return file(o.screenshot, v); }},
    {"--frames", "DIR", "At each new line, the screen to DIR/frame-NNNNNN.png",
     [](Options& o, std::string_view v) { return file(o.frames, v); }},
    {"--movie", "FILE.gif", "The frames as one looping animated GIF",
     [](Options& o, std::string_view v) { return file(o.movie, v); }},
    {"--frame-ms", "MS", "How long each frame of --movie shows (default 500)",
     [](Options& o, std::string_view v) { return milliseconds(v, 10, 655350, o.frame_ms); }},
    {"--aspect", "raw|4:3", "Images 640 x 200 (raw, default) or 640 x 480 (4:3)",
     [](Options& o, std::string_view v) { return one_of(v, "raw|4:3", aspect_named, o.aspect); }},
    {"--text", "", "At the end, print the 25 text rows of the screen",
     [](Options& o, std::string_view) { return set(o.text); }},
    {"--mute", "", "No sound", [](Options& o, std::string_view) { return set(o.mute); }},
    {"--colour", "white|green|amber", "Lit pixels in the window, the terminal and the GIF",
     [](Options& o, std::string_view v) {
       // one_of() needs a plain Colour to write to, while o.colour has to stay empty unless a name
       // matched: window_start() takes empty to mean the remembered colour, else the default.
       Colour c{};
       auto problem = one_of(v, "white|green|amber", colour_named, c);
       if (!problem) o.colour = c;
       return problem;
     }},
    {"--pixels", "", "In the terminal, a dot per pixel (320 x 50 cells)",
     [](Options& o, std::string_view) { return set(o.pixels); }},
    {"--fullscreen", "", "Start the window full screen (Alt+Enter switches)",
     [](Options& o, std::string_view) { return set(o.fullscreen); }},
    {"--scaling", "sharp|integer", "Sharp (default) or whole multiples only (Alt+I)",
     [](Options& o, std::string_view v) {
       Scaling s{};
       auto problem = one_of(v, "sharp|integer", scaling_named, s);
       if (!problem) o.scaling = s;
       return problem;
     }},
    {"--version", "", "Print the program's version and exit", nullptr},
}};

// Whole names only: "--key" finds nothing although "--keys" exists. The pointer leads into the
// constant table, so it stays good after the call.
const Rule* rule_named(std::string_view name) {
  for (const Rule& r : rules)
    if (r.name == name) return &r;
  return nullptr;
}

// Printed as it stands, line breaks included. The keys and exit statuses are written out by hand,
// so a change to them elsewhere, as in run_plan.hpp, has to be repeated here.
constexpr std::string_view help_footer =
    R"(The three numbers: X swings the camera between the nose and the tail, Y turns it
about the fuselage, Z turns the picture about the line of sight; 255 units make
6.28 radians. Type them as 10,20,30 and press Enter.

Keys at the prompt: Left, Right, End, Ctrl+End, Esc, Backspace, Del, Ins, Tab,
Enter; Ctrl+C or Ctrl+Pause ends the run. In the window: Alt+Enter full screen,
Alt+I sharp or whole-multiple scaling, Alt+S screenshot, Alt+V types the clipboard.
What the window's keys change (scaling, colour, full screen, sound), and the
window's size and place, are kept for the next run in
$XDG_CONFIG_HOME/wireframe/window.conf (~/.config/...); options given win for
their run and are never kept.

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
the break key).
)";

std::string make_help() {
  std::string help =
      "Draws a wireframe aircraft for three typed angles (X,Y,Z), and asks again.\n"
      "Usage: wireframe [OPTIONS]\n\nOptions:\n";
  constexpr std::size_t column = 28;
  auto line = [&](std::string option, std::string_view says) {
    option = "  " + option;
    help += option;
    // At least two spaces must part an option from its description, so 26 characters, indent
    // included, are the most that share a line. "  --scaling=sharp|integer" has 25 and gets 3
    // spaces; "  --colour=white|green|amber" has 28, so its description moves to the next line.
    if (option.size() + 2 > column)
      help += "\n" + std::string(column, ' ');
    else
      help += std::string(column - option.size(), ' ');
    help.append(says) += '\n';
  };
  line("-h, --help", "Print this help and exit");
  for (const Rule& r : rules)
    line(std::string(r.name) + (r.value.empty() ? "" : "=" + std::string(r.value)), r.says);
  help += '\n';
  help += help_footer;
  return help;
}

}  // namespace

// A refusal does not stop the pass over the arguments, because a --help or --version further on
// still wins; what is asked is settled only after the loop.
CommandLine read_command_line(std::span<const std::string_view> args) {
  CommandLine c;
  bool help = false, version = false;
  std::vector<std::string_view> seen;
  // The first problem is the one reported. Later ones may be mere echoes: once a second "--keys b"
  // is refused, its "b" is read as a stray argument.
  auto refuse = [&](std::string problem) {
    if (c.problem.empty()) c.problem = std::move(problem);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Ends the scan, so a "--help" after it is a refused argument and not a request.
    if (arg == "--") {
      // Nothing may follow: the program takes no arguments.
      if (i + 1 < args.size())
        refuse(shown_briefly(args[i + 1]) + ": the program takes options only");
      break;
    }
    // The first "=" splits, so "--movie=a=b.gif" has the value "a=b.gif". Without one, `equals` is
    // npos and the name is the whole argument.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    // A "-" that serves as an option's value is consumed together with that option, so one met
    // here stands alone and is refused.
    if (!arg.starts_with("-") || arg == "-") {
      refuse(shown_briefly(arg) + ": the program takes options only");
      continue;
    }
    if (name == "--help" || name == "-h") {
      help = true;
      continue;
    }
    const Rule* rule = rule_named(name);
    if (!rule) {
      refuse("no option " + shown_briefly(name));
      continue;
    }
    // Names are compared without their values, so "--keys=a --keys b" is caught too.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      refuse(std::string(name) + " given twice");
      continue;
    }
    seen.push_back(name);
    // The "=" itself is what a flag refuses, so "--mute=" fails as well. --version must branch off
    // before the call, as its `apply` is null.
    if (rule->value.empty()) {
      if (equals != std::string_view::npos)
        refuse(std::string(name) + " takes no value (give " + std::string(name) + " alone)");
      else if (name == "--version")
        version = true;
      else
        rule->apply(c.options, {});
      continue;
    }
    std::string_view value;
    // This form takes a value that starts with "-", such as "--keys=-x"; as a separate argument
    // only "-" alone is taken.
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !(args[i + 1].starts_with("-") && args[i + 1] != "-")) {
      value = args[++i];  // "--frames DIR": the next argument, unless it is an option itself
    } else {
      refuse(std::string(name) + ": no value (write " + std::string(name) + "=VALUE)");
      continue;
    }
    // Catches both "--keys=" and an empty next argument before `apply` sees them.
    if (value.empty())
      refuse(std::string(name) + ": an empty value");
    else if (auto problem = rule->apply(c.options, value))
      refuse(std::string(name) + ": " + *problem);
  }
  // Help goes before version, and both before a refusal: "--bogus --help" prints the help.
  if (help)
    c.ask = CommandLine::Ask::help;
  else if (version)
    c.ask = CommandLine::Ask::version;
  else if (!c.problem.empty())
    c.ask = CommandLine::Ask::refused;
  if (c.ask != CommandLine::Ask::refused) c.problem.clear();
  return c;
}

std::optional<int> decimal_in(std::string_view text, int low, int high) noexcept {
  // Checked before from_chars(), which would accept a leading minus: "-5", "+5" and "5ms" all end
  // here.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Leading zeros say nothing, and may be as many as anyone writes.
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  // One digit is always left: "0100" becomes "100", and for "000", where the search gives npos,
  // the minimum is 2 and "0" remains.
  text.remove_prefix(first);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // A number too large for an int, such as 99999999999, is reported as an error here and so
  // becomes nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string_view help_text() {
  // Built at the first call and kept, so the returned view outlives the call.
  static const std::string help = make_help();
  return help;
}

}  // namespace wf::plan
