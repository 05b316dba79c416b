// SPDX-License-Identifier: MIT
// What a terminal's environment says it can show: cursor addressing (TERM and its terminfo
// description) and the characters of the locale.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "platform/terminal/terminal_picture.hpp"
#include "platform/terminal/terminal_type.hpp"

namespace wf {
namespace {

// Checks two answers drawn from a terminal's environment: which cell set a locale name selects,
// with the bytes a braille cell becomes under it, and whether a TERM value is refused for lacking
// cursor addressing. For the second, small descriptions built by terminfo() go into a folder of
// their own, and both terminfo variables must point there before terminal_type_problem() is asked
// about each name.
TEST(TerminalCells, TheLocaleChoosesTheCellsAndTheDotsBecomeTheNearestCharacter) {
  const std::pair<const char*, CellSet> locales[] = {
      {"C", CellSet::ascii},
      {"POSIX", CellSet::ascii},
      {"", CellSet::ascii},
      {"C.UTF-8", CellSet::braille},
      {"en_US.utf8", CellSet::braille},
      {"de_DE.UTF-8@euro", CellSet::braille},
      {"de_DE.ISO-8859-1", CellSet::ascii},
      {"en_US.CP437", CellSet::cp437},
  };
  for (auto [locale, want] : locales) EXPECT_EQ(cell_set_of_locale(locale), want) << locale;

  struct Case {
    std::uint8_t dots;
    const char* ascii;
    const char* cp437;
  };
  // Bits 0, 1, 2 and 6 are the left column from the top down, bits 3, 4, 5 and 7 the right, as in
  // Unicode braille. So 0x47 fills the left column and gives "|" or the left half block, while
  // 0x81 has only opposite corners and gives a backslash.
  const Case cases[] = {
      {0x00, " ", " "},    {0x01, "`", "\xDF"}, {0x09, "-", "\xDF"}, {0x44, ",", "\xDC"},
      {0xC0, "_", "\xDC"}, {0x47, "|", "\xDD"}, {0xB8, "|", "\xDE"}, {0x81, "\\", "\xB1"},
      {0x0C, "/", "\xB1"}, {0x4F, "/", "\xB2"}, {0xFF, "#", "\xDB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_bytes(braille_cell(c.dots), CellSet::ascii), c.ascii) << int(c.dots);
    EXPECT_EQ(cell_bytes(braille_cell(c.dots), CellSet::cp437), c.cp437) << int(c.dots);
    EXPECT_EQ(cell_bytes(braille_cell(c.dots), CellSet::braille), cell_utf8(braille_cell(c.dots)));
  }
  for (CellSet set : {CellSet::ascii, CellSet::cp437, CellSet::braille})
    EXPECT_EQ(cell_bytes(U'A', set), "A");
}

// A compiled terminfo description with `strings` string capabilities, cursor addressing (the
// eleventh) at `cup` (-1: absent), in the legacy or the 32-bit-number format.
std::string terminfo(int strings, int cup, bool wide = false) {
  std::string d;
  const auto word = [&](int v) { d += char(v & 0xFF), d += char((v >> 8) & 0xFF); };
  const std::string names = "t|a test terminal";
  // Magic numbers in octal, written low byte first: 0432 becomes 1A 01.
  word(wide ? 01036 : 0432);
  word(int(names.size()) + 1);
  word(3);  // booleans: with the names, an odd size, padded
  word(2);  // numbers
  word(strings);
  word(4);
  d += names + '\0';
  d += std::string(3, '\1');
  // Header 12, names 18 and booleans 3 make 33 bytes, so one zero brings the numbers to an even
  // offset.
  if (d.size() % 2) d += '\0';
  d += std::string(wide ? 8 : 4, '\x50');
  // Offset 0 leads to "abc" below. With 10 strings the loop stops at index 9, so cup is never
  // written.
  for (int i = 0; i < strings; ++i) word(i == 10 ? cup : -1);
  d += std::string("abc") + '\0';
  return d;
}

TEST(TerminalType, ATypeThatCannotPlaceItsCursorIsRefused) {
  const std::string folder = ::testing::TempDir() + "/terminfo-" + std::to_string(::getpid());
  ::setenv("TERMINFO", folder.c_str(), 1);
  ::setenv("TERMINFO_DIRS", folder.c_str(), 1);
  ::mkdir(folder.c_str(), 0700);
  ::mkdir((folder + "/x").c_str(), 0700);
  ::mkdir((folder + "/79").c_str(), 0700);  // the hex form of the folder's name ('y')
  const auto put = [&](const std::string& path, const std::string& bytes) {
    std::ofstream(folder + "/" + path, std::ios::binary) << bytes;
  };
  put("x/xcup", terminfo(20, 0));
  put("x/xwide", terminfo(20, 0, true));
  put("x/xnone", terminfo(20, -1));
  put("x/xcancelled", terminfo(20, -2));
  put("x/xshort", terminfo(10, 0));
  put("x/xbroken", "not a description");
  put("79/ynone", terminfo(12, -1));
  struct Case {
    const char* term;
    bool refused;
  };
  // Refusal needs a description that was read and has no usable cup, or the name "dumb", for which
  // no file is written here. An unset, unknown or unreadable type passes.
  const Case cases[] = {
      {nullptr, false},   {"", false},     {"dumb", true},       {"xcup", false},
      {"xwide", false},   {"xnone", true}, {"xcancelled", true}, {"xshort", true},
      {"xbroken", false}, {"ynone", true}, {"unknown", false},   {"../x/xnone", false},
  };
  for (const Case& c : cases) {
    const std::string problem = terminal_type_problem(c.term);
    EXPECT_EQ(!problem.empty(), c.refused) << (c.term ? c.term : "(unset)") << ": " << problem;
    if (c.refused) {
      EXPECT_NE(problem.find(std::string("TERM=") + c.term), std::string::npos) << problem;
    }
  }
  EXPECT_EQ(terminal_type_problem("\x1b]0;x\a"), "");
  ::unsetenv("TERMINFO");
  ::unsetenv("TERMINFO_DIRS");
}

}  // namespace
}  // namespace wf
