/*
 * Tests how typed terminal bytes become PC keys, and how a 640 × 200 one-bit picture becomes
 * braille cells and then the escape sequences that draw them. The key tests feed bytes to a
 * KeyDecoder and take the keys out in order, with a timeout standing for the pause that ends an
 * unfinished sequence. The braille tests light chosen pixels in an otherwise dark Frame and check
 * the grid, the size chosen for a terminal and the update between two grids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.hpp"
#include "platform/keys.hpp"
#include "platform/terminal/braille.hpp"

namespace wf {
namespace {

// The timeout settles what the last byte left open: a trailing lone Escape becomes a key only
// through it, while a cut-off sequence gives none.
std::vector<KeyPair> decode(const std::string& bytes, bool then_timeout = true) {
  KeyDecoder d;
  // char may be signed; the cast keeps UTF-8 bytes such as C3h at 128 to 255.
  for (char c : bytes) d.feed(std::uint8_t(c));
  if (then_timeout) d.timeout();
  std::vector<KeyPair> keys;
  while (d.has_key()) keys.push_back(d.take_key());
  return keys;
}

// The result is dereferenced unchecked, so the name must be one that has a key.
KeyPair named(const char* n) { return *key_for_name(n); }
KeyPair ch(char c) { return *key_for_char(c); }

TEST(TerminalKeys, SequencesOfCommonTerminalsGiveTheirPcKeys) {
  struct Case {
    const char* bytes;
    std::vector<KeyPair> keys;
  };
  // A hex escape takes in every hex digit after it, so the UTF-8 case is split into pieces: in one
  // literal, the letter b after \xa9 would join the escape.
  const Case cases[] = {
      {"1,2\r", {ch('1'), ch(','), ch('2'), named("Enter")}},
      {"\n", {named("Enter")}},
      {"\x7f\x08\t", {named("Bksp"), named("Bksp"), named("Tab")}},
      {"\x03\x05\x12", {named("Ctrl+C"), named("Ctrl+E"), named("Ctrl+R")}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {named("Up"), named("Down"), named("Right"), named("Left")}},
      {"\x1bOA\x1bOD", {named("Up"), named("Left")}},  // application cursor mode
      {"\x1b[1;5C\x1b[1;5D", {named("Ctrl+Right"), named("Ctrl+Left")}},
      {"\x1b[1;5H\x1b[1;5F", {named("Ctrl+Home"), named("Ctrl+End")}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {named("Home"), named("End"), named("Home"), named("End")}},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {named("Home"), named("End"), named("Home"), named("End")}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {named("Ins"), named("Del"), named("PgUp"), named("PgDn")}},
      {"\x1b[6;5~\x1b[6^\x1b[8^", {named("Ctrl+PgDn"), named("Ctrl+PgDn"), named("Ctrl+End")}},
      {"\x1bOP\x1bOS\x1b[15~\x1b[21~", {named("F1"), named("F4"), named("F5"), named("F10")}},
      {"\x1b[[A\x1b[[E", {named("F1"), named("F5")}},               // the Linux console
      {"\x1bOc\x1bOd", {named("Ctrl+Right"), named("Ctrl+Left")}},  // rxvt
      {"\x1b[1;2C", {named("Right")}},                              // Shift changes nothing
      {"\x1b", {named("Esc")}},
      {"\x1bx", {named("Esc"), ch('x')}},
      {"\x1b\x1b[D", {named("Esc"), named("Left")}},
      // What the PC keyboard has no key for types nothing.
      {"\x1b[1;5A\x1b[5;5~\x1b[Z\x1b[?1;2c\x1b[24~", {}},
      // Parameters far beyond any key's name no key; leading zeros are still a key's number.
      {"\x1b[99999999999999~\x1b[1;99999999999999C\x1b[0000000000000003~", {named("Del")}},
      {"a\xc3\xa9"
       "b\xe2\x82\xac"
       "c\xf0\x9f\x98\x80"
       "d",
       {ch('a'), ch('b'), ch('c'), ch('d')}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, AnEscapeWaitsForTheTimeoutOrTheRestOfItsSequence) {
  KeyDecoder d;
  d.feed(0x1B);
  EXPECT_TRUE(d.pending());
  EXPECT_FALSE(d.has_key());
  d.feed('[');
  d.feed('3');
  EXPECT_TRUE(d.pending());
  d.feed('~');
  EXPECT_FALSE(d.pending());
  ASSERT_TRUE(d.has_key());
  EXPECT_EQ(d.take_key(), named("Del"));
  // A sequence cut off by the timeout is dropped, not typed as its bytes.
  EXPECT_TRUE(decode("\x1b[1;", true).empty());
}

// The leftmost pixel of a byte is its top bit: x = 5 is byte 0, mask 04h; x = 639 is byte 79, mask
// 01h. Coordinates aren't checked and must lie within the picture.
Frame with_pixels(std::initializer_list<std::pair<int, int>> pixels) {
  Frame f{};
  for (auto [x, y] : pixels)
    f[row_offset(y) + std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
  return f;
}

TEST(Braille, FullSizeCellsHoldTwoByFourPixelsInBrailleDotOrder) {
  struct Case {
    int x, y;
    std::size_t cell;
    std::uint8_t dots;
  };
  // Pixel (5, 6) is in column 5 / 2 = 2 and row 6 / 4 = 1, so cell 322; within it, it is right
  // column, third line, which is dot 20h.
  const Case cases[] = {
      {0, 0, 0, 0x01},           {0, 1, 0, 0x02}, {0, 2, 0, 0x04}, {0, 3, 0, 0x40},
      {1, 0, 0, 0x08},           {1, 3, 0, 0x80}, {2, 0, 1, 0x01}, {639, 199, 320 * 50 - 1, 0x80},
      {5, 6, 320 * 1 + 2, 0x20},
  };
  for (const auto& c : cases) {
    auto g = braille_grid(with_pixels({{c.x, c.y}}), 320, 50);
    // Comparing every cell also catches a dot lit in the wrong place.
    for (std::size_t i = 0; i < g.dots.size(); ++i)
      ASSERT_EQ(g.dots[i], i == c.cell ? c.dots : 0) << c.x << "," << c.y << " cell " << i;
  }
  // The dots are added to U+2800, so FFh is U+28FF.
  EXPECT_EQ(braille_utf8(0x00), "\xE2\xA0\x80");
  EXPECT_EQ(braille_utf8(0xFF), "\xE2\xA3\xBF");
}

TEST(Braille, ReducedGridKeepsEveryLitPixelVisible) {
  // Every single pixel lights some dot of an 80 × 23 grid, at the place it scales to.
  for (auto [x, y] : {std::pair{0, 0}, {639, 199}, {320, 100}, {7, 3}, {633, 197}}) {
    auto g = braille_grid(with_pixels({{x, y}}), 80, 23);
    int lit_cells = 0;
    for (int r = 0; r < 23; ++r)
      for (int c = 0; c < 80; ++c)
        if (g.dots[std::size_t(r * 80 + c)]) {
          ++lit_cells;
          EXPECT_EQ(c, x * 80 / 640) << x << "," << y;
          EXPECT_NEAR(r, y * 23 / 200, 1) << x << "," << y;
        }
    // Without this count a pixel that lit nothing would pass, as the checks above run only for lit
    // cells.
    EXPECT_GE(lit_cells, 1) << x << "," << y;
  }
}

TEST(Braille, LayoutFitsTheTerminal) {
  struct Case {
    int cols, rows;
    BrailleLayout want;
  };
  // Below full size one terminal row stays free, 24 giving 23, but a single row is still used. At
  // 319 × 60 only the width falls short, so the rows stay at 50.
  const Case cases[] = {
      {320, 50, {320, 50, false}}, {400, 80, {320, 50, false}}, {80, 24, {80, 23, true}},
      {320, 49, {320, 48, true}},  {319, 60, {319, 50, true}},  {1, 1, {1, 1, true}},
  };
  for (const auto& c : cases) {
    auto got = braille_layout(c.cols, c.rows);
    EXPECT_EQ(got.columns, c.want.columns) << c.cols << "x" << c.rows;
    EXPECT_EQ(got.rows, c.want.rows) << c.cols << "x" << c.rows;
    EXPECT_EQ(got.reduced, c.want.reduced) << c.cols << "x" << c.rows;
  }
}

TEST(Braille, UpdateRedrawsOnlyChangedCells) {
  auto before = braille_grid(Frame{}, 4, 2);
  auto after = before;
  EXPECT_EQ(braille_update(before, after, "97"), "");
  // In a grid 4 wide, cells 1 and 2 are neighbours and share one cursor move; cell 7 is row 2,
  // column 4 counted from 1, and needs its own.
  after.dots[1] = 0x01;
  after.dots[2] = 0x02;
  after.dots[7] = 0xFF;
  EXPECT_EQ(braille_update(before, after, "97"),
            "\x1b[0;40;97m\x1b[1;2H\xE2\xA0\x81\xE2\xA0\x82\x1b[2;4H\xE2\xA3\xBF\x1b[0m");
  // A grid of another size is drawn whole.
  std::string all = braille_update({}, before, "92");
  EXPECT_EQ(all.find("\x1b[0;40;92m\x1b[1;1H"), 0u);
  EXPECT_NE(all.find("\x1b[2;1H"), std::string::npos);
}

}  // namespace
}  // namespace wf
