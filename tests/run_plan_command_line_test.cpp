// SPDX-License-Identifier: MIT
// The command line read into typed options: every value and its refusals, in the program's
// words, and --help and --version.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"

namespace wf::plan {
namespace {

// Takes a vector by value so that a test can write its arguments as a braced list, without a
// program name. The elements are views, so text built at run time, such as `long_name` below, has
// to be held in a named string while the result is used.
CommandLine read(std::vector<std::string_view> args) { return read_command_line(args); }

// Both spellings are compared with one `want` as whole Options, so an option that also disturbed
// another's field would fail here too.
TEST(CommandLine, EveryOptionTakesItsValueInEitherForm) {
  Options want;
  want.display = DisplayChoice::terminal;
  want.keys = "-";
  want.key_delay_ms = 8;
  want.screenshot = "shot.png";
  want.frames = "frames";
  want.movie = "turn.GIF";
  want.frame_ms = 100;
  want.aspect = Aspect::four_by_three;
  want.text = want.mute = want.pixels = want.fullscreen = true;
  want.colour = Colour::amber;
  want.scaling = Scaling::integer;
  // Leading zeros stay decimal: 08 gives 8 and 0100 gives 100, not the 64 an octal reading would
  // make of it.
  const CommandLine joined =
      read({"--display=terminal", "--keys=-", "--key-delay=08", "--screenshot=shot.png",
            "--frames=frames", "--movie=turn.GIF", "--frame-ms=0100", "--aspect=4:3", "--text",
            "--mute", "--pixels", "--fullscreen", "--colour=amber", "--scaling=integer"});
  EXPECT_EQ(joined.ask, CommandLine::Ask::run) << joined.problem;
  EXPECT_EQ(joined.options, want);
  // Here each value is the argument after its name. The lone "-" after --keys is taken as its
  // value, while an argument such as --text in that place is refused in the next test. The closing
  // "--" ends the options and adds nothing.
  const CommandLine apart =
      read({"--display", "terminal",     "--keys",     "-",        "--key-delay",
            "8",         "--screenshot", "shot.png",   "--frames", "frames",
            "--movie",   "turn.GIF",     "--frame-ms", "100",      "--aspect",
            "4:3",       "--text",       "--mute",     "--pixels", "--fullscreen",
            "--colour",  "amber",        "--scaling",  "integer",  "--"});
  EXPECT_EQ(apart.ask, CommandLine::Ask::run) << apart.problem;
  EXPECT_EQ(apart.options, want);
  // Nothing given: the defaults; a value may hold '=' and begin with anything but '-'.
  EXPECT_EQ(read({}).options, Options{});
  EXPECT_EQ(read({}).ask, CommandLine::Ask::run);
  // The name ends at the first '=', so the second one stays in the value.
  EXPECT_EQ(read({"--keys=a=b"}).options.keys, "a=b");
  // The first entry spells out std::pair to fix the list's element type; the braced entries after
  // it convert to that type.
  for (auto [name, display] : {std::pair{"auto", DisplayChoice::automatic},
                               {"window", DisplayChoice::window},
                               {"none", DisplayChoice::none}})
    EXPECT_EQ(read({"--display", name}).options.display, display) << name;
  EXPECT_EQ(read({"--colour=green"}).options.colour, Colour::green);
  EXPECT_EQ(read({"--scaling=sharp"}).options.scaling, Scaling::sharp);
  // Both upper limits are themselves accepted; 60001 is refused below.
  EXPECT_EQ(read({"--key-delay=60000"}).options.key_delay_ms, 60000);
  EXPECT_EQ(read({"--frame-ms=655350"}).options.frame_ms, 655350);
}

TEST(CommandLine, RefusedWithOneLineSayingWhy) {
  // `problem` is the beginning of the expected message, not always all of it: the 60001 row stops
  // before the range, which the -1 row spells out. 99999999999 is too large for a 32-bit int and
  // has to be refused, not wrapped into range.
  const struct {
    std::vector<std::string_view> args;
    std::string_view problem;
  } cases[] = {
      {{"--bogus"}, "no option --bogus"},
      {{"-x"}, "no option -x"},
      {{"extra"}, "extra: the program takes options only"},
      {{"-"}, "-: the program takes options only"},
      {{"--", "extra"}, "extra: the program takes options only"},
      {{"--display=tv"}, "--display: tv is not one of auto,window,terminal,none"},
      {{"--display=Window"}, "--display: Window is not one of auto,window,terminal,none"},
      {{"--colour=red"}, "--colour: red is not one of white,green,amber"},
      {{"--aspect=16:9"}, "--aspect: 16:9 is not one of raw,4:3"},
      {{"--scaling=\x1b[2J"}, "--scaling: \\x1B[2J is not one of sharp,integer"},
      {{"--frames="}, "--frames: an empty value"},
      {{"--keys", ""}, "--keys: an empty value"},
      {{"--frames", "--text"}, "--frames: no value (write --frames=VALUE)"},
      {{"--screenshot"}, "--screenshot: no value (write --screenshot=VALUE)"},
      {{"--key-delay=-1"}, "--key-delay: -1 is not a whole number of milliseconds from 0 to 60000"},
      {{"--key-delay=60001"}, "--key-delay: 60001 is not a whole number"},
      {{"--key-delay=1e3"}, "--key-delay: 1e3 is not a whole number"},
      {{"--key-delay=+5"}, "--key-delay: +5 is not a whole number"},
      {{"--key-delay= 5"}, "--key-delay:  5 is not a whole number"},
      {{"--frame-ms=0x10"}, "--frame-ms: 0x10 is not a whole number"},
      {{"--frame-ms=9"}, "--frame-ms: 9 is not a whole number of milliseconds from 10 to 655350"},
      {{"--frame-ms=99999999999"}, "--frame-ms: 99999999999 is not a whole number"},
      // A flag takes no value: --text=no would otherwise turn it on.
      {{"--text=no"}, "--text takes no value (give --text alone)"},
      {{"--mute=0"}, "--mute takes no value"},
      {{"--fullscreen="}, "--fullscreen takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--text", "--text"}, "--text given twice"},
      {{"--colour=green", "--colour=amber"}, "--colour given twice"},
      {{"--keys=a", "--keys", "a"}, "--keys given twice"},
      // The first problem is the one said.
      {{"--frames=", "--bogus"}, "--frames: an empty value"},
  };
  for (const auto& c : cases) {
    const CommandLine got = read(c.args);
    EXPECT_EQ(got.ask, CommandLine::Ask::refused) << c.problem;
    // Cuts the message to the expected length before comparing. A message that is too short, even
    // an empty one, still fails, but whatever follows the expected part goes unchecked.
    EXPECT_EQ(got.problem.substr(0, c.problem.size()), c.problem);
  }
}

TEST(CommandLine, WhatComesFromOutsideIsShownBrieflyAndPrintably) {
  // The name is 62 characters long and is cut after 40: the two dashes and 38 of the x's, then
  // "...".
  const std::string long_name = "--" + std::string(60, 'x');
  EXPECT_EQ(read({long_name}).problem, "no option --" + std::string(38, 'x') + "...");
  // Only the value counts towards the 40 characters; the option's name before it is printed in
  // full.
  const std::string long_value = "--colour=" + std::string(50, 'g');
  EXPECT_EQ(read({long_value}).problem,
            "--colour: " + std::string(40, 'g') + "... is not one of white,green,amber");
  // Each control byte becomes four printable characters, so a terminal showing the message doesn't
  // act on the escape sequence.
  EXPECT_EQ(read({"\x1b]0;x\x07"}).problem, "\\x1B]0;x\\x07: the program takes options only");
}

// Help wins over version, and both win over a refusal, even when the faulty argument comes first.
TEST(CommandLine, HelpAndVersionWhateverElseIsGiven) {
  EXPECT_EQ(read({"--help"}).ask, CommandLine::Ask::help);
  EXPECT_EQ(read({"-h"}).ask, CommandLine::Ask::help);
  EXPECT_EQ(read({"--bogus", "--help"}).ask, CommandLine::Ask::help);
  EXPECT_EQ(read({"--version", "--help"}).ask, CommandLine::Ask::help);
  EXPECT_EQ(read({"--version"}).ask, CommandLine::Ask::version);
  EXPECT_EQ(read({"--text=no", "--version"}).ask, CommandLine::Ask::version);
  EXPECT_EQ(read({"--help"}).problem, "");
  // The help names every option with its values, one line each.
  const std::string_view help = help_text();
  // The newline and two blanks searched for are three characters, so `at + 3` is where the option
  // starts and adding its length gives the character after it: for --mute, `at + 9`.
  for (std::string_view line :
       {"--display=auto|window|terminal|none", "--keys=FILE", "--key-delay=MS", "--screenshot=FILE",
        "--frames=DIR", "--movie=FILE.gif", "--frame-ms=MS", "--aspect=raw|4:3", "--text", "--mute",
        "--colour=white|green|amber", "--pixels", "--fullscreen", "--scaling=sharp|integer",
        "--version", "-h, --help"}) {
    // Each option starts a line of its own, its description after a blank or on the next line.
    const std::size_t at = help.find("\n  " + std::string(line));
    // Has to stop the test: npos + 3 wraps round to 2, and the check below would then look at an
    // unrelated character.
    ASSERT_NE(at, std::string_view::npos) << line;
    const char after = help[at + 3 + std::string_view(line).size()];
    // Without this a listed option would also match as the beginning of a longer one, or of a
    // longer list of values.
    EXPECT_TRUE(after == ' ' || after == '\n') << line;
  }
}

}  // namespace
}  // namespace wf::plan
