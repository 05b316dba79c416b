// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_picture.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>
#include <tuple>

#include "graphics/screen.hpp"
#include "graphics/text_cells.hpp"

namespace wf {
namespace {

using TextRow = std::bitset<max_text_columns>;  // the columns of a text row that hold a character

// Bit of the braille dot at (dx, dy) in a cell, dx 0..1, dy 0..3.
constexpr std::uint8_t dot_bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// The most blank cells between two characters of one row's text: two Tabs' worth, so that the
// blanks a Tab or a few typed spaces leave keep a line in one piece. A character further on is
// a part of the picture that reads as one.
constexpr int widest_gap = 16;

// Edges of `cells` equal parts of `pixels`: cell i covers edges[i] .. edges[i + 1] - 1.
std::vector<int> even_edges(int pixels, int cells) {
  std::vector<int> edges(std::size_t(cells) + 1);
  for (int i = 0; i <= cells; ++i) edges[std::size_t(i)] = i * pixels / cells;
  return edges;
}

// Fewer cell rows than text rows: whole text rows share a cell row. Neighbours are joined
// one pair at a time, cheapest first: a pair whose characters would fall on the same cell costs
// most, then a pair that both hold text, then the taller the result the more; among equals the
// lowest pair, since the text of a run grows from the top.
std::vector<int> text_row_edges(const std::array<TextRow, text_rows>& text, int rows) {
  struct Group {
    int first, count;
    TextRow text;
  };
  std::vector<Group> groups;
  for (int r = 0; r < text_rows; ++r) groups.push_back({r, 1, text[std::size_t(r)]});
  while (int(groups.size()) > rows) {
    std::size_t best = 0;
    std::tuple<std::size_t, bool, int> best_cost{~std::size_t(0), true, 0};
    for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
      const Group &a = groups[i], &b = groups[i + 1];
      std::tuple cost{(a.text & b.text).count(), a.text.any() && b.text.any(), a.count + b.count};
      if (cost <= best_cost) best_cost = cost, best = i;
    }
    groups[best].count += groups[best + 1].count;
    groups[best].text |= groups[best + 1].text;
    groups.erase(groups.begin() + std::ptrdiff_t(best) + 1);
  }
  std::vector<int> edges;
  for (const Group& g : groups) edges.push_back(8 * g.first);
  edges.push_back(screen_height);
  return edges;
}

// The cell index at which each edge interval holds `pixel`.
int cell_of(const std::vector<int>& edges, int pixel) {
  int i = 0;
  while (edges[std::size_t(i + 1)] <= pixel) ++i;
  return i;
}

std::uint8_t cell_dots(const Frame& frame, int x0, int x1, int y0, int y1) {
  std::uint8_t dots = 0;
  const int w = x1 - x0, h = y1 - y0;
  for (int dy = 0; dy < 4; ++dy) {
    // Each dot covers its share of the cell, rounded outwards, so that every pixel has a dot.
    const int ya = y0 + dy * h / 4, yb = y0 + ((dy + 1) * h + 3) / 4;
    for (int dx = 0; dx < 2; ++dx) {
      const int xa = x0 + dx * w / 2, xb = x0 + ((dx + 1) * w + 1) / 2;
      bool lit = false;
      for (int y = ya; y < yb && !lit; ++y)
        for (int x = xa; x < xb && !lit; ++x) lit = pixel_at(frame, x, y);
      if (lit) dots |= dot_bit[dy][dx];
    }
  }
  return dots;
}

// The text of the screen as the cells show it: what each text cell reads back as (0: no
// character), which cells hold text (a character other than the blank, or the cursor), and the
// line editor's cursor, taken out of the frame.
struct ScreenText {
  Frame frame;
  std::array<std::array<char, max_text_columns>, text_rows> character{};
  std::array<TextRow, text_rows> text{};
  int cursor_row = -1, cursor_column = -1;

  bool blank(int r, int c) const {
    return character[std::size_t(r)][std::size_t(c)] == ' ' &&
           !(r == cursor_row && c == cursor_column);
  }
};

ScreenText read_screen_text(const Frame& shown, const CursorMark& cursor) {
  ScreenText t{shown};
  if (cursor.w > 0 && cursor.h > 0) {
    invert_cursor(t.frame, cursor);
    t.cursor_row = std::clamp(cursor.y / 8, 0, text_rows - 1);
    t.cursor_column = std::clamp(cursor.x / 8, 0, max_text_columns - 1);
  }
  for (int r = 0; r < text_rows; ++r)
    for (int c = 0; c < max_text_columns; ++c) {
      const std::optional<char> ch = read_cell(t.frame, r + 1, c + 1);
      t.character[std::size_t(r)][std::size_t(c)] = ch ? *ch : 0;
      if (ch && *ch != ' ') t.text[std::size_t(r)].set(std::size_t(c));
    }
  if (t.cursor_row >= 0) t.text[std::size_t(t.cursor_row)].set(std::size_t(t.cursor_column));
  return t;
}

// Where the text goes in the cells: each row's text (its first run of text cells, a prompt and
// what is typed after it), the blocks of rows that follow each other, and the row and columns
// of the cells each row's text takes.
struct TextPlaces {
  std::array<int, text_rows> first{}, last{};  // a row's text, in text columns
  std::array<int, text_rows> row_at{};         // the cell row a text row's text takes
  std::array<int, text_rows> block_left{};     // the leftmost text of its block
  std::array<int, text_rows> first_cell{};     // the cell column of the block's leftmost text
  std::array<int, text_rows> scroll{};         // the text columns of a row cut off at its left
};

// A row's text ends at a gap of more than `widest_gap` blank cells; on the cursor's row it
// reaches the cursor at least, whatever the blanks typed before it.
void find_row_text(const ScreenText& t, TextPlaces& at) {
  for (int r = 0; r < text_rows; ++r) {
    const TextRow& row = t.text[std::size_t(r)];
    int first = 0;
    while (first < max_text_columns && !row.test(std::size_t(first))) ++first;
    int last = first;
    for (int c = first; c < max_text_columns && c - last <= widest_gap + 1; ++c)
      if (row.test(std::size_t(c))) last = c;
    if (r == t.cursor_row) last = std::max(last, t.cursor_column);
    at.first[std::size_t(r)] = first;
    at.last[std::size_t(r)] = last;
  }
}

// With a row for each text row, a block's rows follow each other from its first row's place
// (and below the block above); with fewer, each text row is in its shared row. A block starts
// where the picture has its leftmost text, moved left as far as its widest row needs to fit.
// A row still wider than the picture is cut: at its right end, or, on the cursor's row, so
// that the cursor stays in view.
void place_blocks(const ScreenText& t, const TerminalPicture& p, TextPlaces& at) {
  for (int r = 0, below = 0; r < text_rows;) {
    if (t.text[std::size_t(r)].none()) {
      ++r;
      continue;
    }
    int end = r, left = max_text_columns, right = 0;
    for (; end < text_rows && t.text[std::size_t(end)].any(); ++end) {
      left = std::min(left, at.first[std::size_t(end)]);
      right = std::max(right, at.last[std::size_t(end)]);
    }
    const int reach = p.columns >= max_text_columns ? max_text_columns - left : right - left + 1;
    const int first_cell = std::clamp(cell_of(p.left, 8 * left), 0, std::max(0, p.columns - reach));
    const int start = std::clamp(cell_of(p.top, 8 * r), below, std::max(below, p.rows - (end - r)));
    for (int k = r; k < end; ++k) {
      const auto i = std::size_t(k);
      at.row_at[i] = p.rows >= text_rows ? start + (k - r) : cell_of(p.top, 8 * k);
      at.block_left[i] = left;
      at.first_cell[i] = first_cell;
      const int shown = p.columns - first_cell, wide = at.last[i] - left + 1;
      if (k == t.cursor_row && wide > shown)
        at.scroll[i] = std::clamp(t.cursor_column - left - shown + 1, 0, wide - shown);
    }
    below = at.row_at[std::size_t(end - 1)] + 1;
    r = end;
  }
}

// Calls f(row, column, cell) for each text cell shown as text: from its block's left to the end
// of its row's text, a cell each (none for the part cut off: cell -1), and each text cell
// further on where the picture has it.
template <typename F>
void for_each_text_cell(const ScreenText& t, const TerminalPicture& p, const TextPlaces& at,
                        F&& f) {
  for (int r = 0; r < text_rows; ++r) {
    const auto i = std::size_t(r);
    if (t.text[i].none()) continue;
    const int left = at.block_left[i], last = at.last[i];
    for (int c = left; c <= last; ++c) {
      const int column = at.first_cell[i] + (c - left) - at.scroll[i];
      f(r, c, column >= 0 && column < p.columns ? at.row_at[i] * p.columns + column : -1);
    }
    for (int c = last + 1; c < max_text_columns; ++c)
      if (t.text[i].test(std::size_t(c)))
        f(r, c, cell_of(p.top, 8 * r) * p.columns + cell_of(p.left, 8 * c));
  }
}

// Puts the text into its cells, and takes it out of `dots_of`, the pixels left to the dots.
// Cells that are not blank and would share one (text rows put together) are left to the dots.
void place_text(const ScreenText& t, const TextPlaces& at, TerminalPicture& p,
                std::vector<bool>& placed, Frame& dots_of) {
  std::vector<int> owners(p.cells.size(), 0);
  for_each_text_cell(t, p, at, [&](int r, int c, int cell) {
    if (cell >= 0) owners[std::size_t(cell)] += !t.blank(r, c);
  });
  const auto take_out = [&](int r, int c) {
    for (int line = 0; line < 8; ++line) dots_of[row_offset(8 * r + line) + std::size_t(c)] = 0;
  };
  for_each_text_cell(t, p, at, [&](int r, int c, int cell) {
    if (cell < 0) return take_out(r, c);  // cut off: the text is shown as text or not at all
    const auto i = std::size_t(cell);
    const char ch = t.character[std::size_t(r)][std::size_t(c)];
    if (t.blank(r, c) ? owners[i] > 0 : owners[i] > 1) {
      if (!t.blank(r, c) && ch != 0) ++p.characters_in_dots;
      return;
    }
    const std::uint8_t dots = cell_dots(t.frame, 8 * c, 8 * c + 8, 8 * r, 8 * r + 8);
    p.cells[i] = ch != 0 ? char32_t(ch) : dots == 0 ? U' ' : braille_cell(dots);
    placed[i] = true;
    if (r == t.cursor_row && c == t.cursor_column) p.cursor = cell;
    take_out(r, c);
  });
}

// Every cell the text did not take, in braille.
void draw_dots(const Frame& dots_of, const std::vector<bool>& placed, TerminalPicture& p) {
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c) {
      const auto i = std::size_t(r * p.columns + c);
      if (placed[i]) continue;
      const std::uint8_t dots =
          cell_dots(dots_of, p.left[std::size_t(c)], p.left[std::size_t(c) + 1],
                    p.top[std::size_t(r)], p.top[std::size_t(r) + 1]);
      p.cells[i] = dots == 0 ? U' ' : braille_cell(dots);
    }
}

}  // namespace

TerminalPicture terminal_picture(const Frame& shown, int columns, int rows,
                                 const CursorMark& cursor) {
  TerminalPicture p;
  p.columns = columns;
  p.rows = rows;
  p.left = even_edges(screen_width, columns);
  const ScreenText t = read_screen_text(shown, cursor);
  p.cursor_underline = t.cursor_row >= 0 && cursor.h < 8;
  p.top = rows < text_rows ? text_row_edges(t.text, rows) : even_edges(screen_height, rows);

  TextPlaces at;
  find_row_text(t, at);
  place_blocks(t, p, at);
  p.cells.assign(std::size_t(columns * rows), 0);
  std::vector<bool> placed(p.cells.size(), false);
  Frame dots_of = t.frame;
  place_text(t, at, p, placed, dots_of);
  // A cursor that found no cell of its own stays in the dots.
  if (t.cursor_row >= 0 && p.cursor < 0) {
    invert_cursor(dots_of, cursor);
    p.cursor_underline = false;
  }
  draw_dots(dots_of, placed, p);
  return p;
}

std::string cell_utf8(char32_t cell) {
  if (cell < 0x80) return std::string(1, char(cell));
  // The braille block, U+2800 to U+28FF: always three bytes, E2 A0|(dots >> 6) 80|(dots & 3F).
  const auto dots = unsigned(cell - 0x2800);
  return {char(0xE2), char(0xA0 | (dots >> 6)), char(0x80 | (dots & 0x3F))};
}

namespace {

// The quarters of a braille cell's dots: 1 upper left, 2 upper right, 4 lower left, 8 lower
// right.
unsigned quarters(unsigned dots) noexcept {
  return (dots & 0x03 ? 1u : 0u) | (dots & 0x18 ? 2u : 0u) | (dots & 0x44 ? 4u : 0u) |
         (dots & 0xA0 ? 8u : 0u);
}

constexpr char ascii_quarters[] = {' ', '`',  '\'', '-',  ',', '|',  '/', '/',
                                   '.', '\\', '|',  '\\', '_', '\\', '/', '#'};
constexpr unsigned char cp437_quarters[] = {0x20, 0xDF, 0xDF, 0xDF, 0xDC, 0xDD, 0xB1, 0xB2,
                                            0xDC, 0xB1, 0xDE, 0xB2, 0xDC, 0xB2, 0xB2, 0xDB};

}  // namespace

std::string cell_bytes(char32_t cell, CellSet set) {
  if (cell < 0x80 || set == CellSet::braille) return cell_utf8(cell);
  const unsigned q = quarters(unsigned(cell - 0x2800));
  if (set == CellSet::cp437) return std::string(1, char(cp437_quarters[q]));
  return std::string(1, ascii_quarters[q]);
}

}  // namespace wf
