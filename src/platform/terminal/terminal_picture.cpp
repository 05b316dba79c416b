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

}  // namespace

TerminalPicture terminal_picture(const Frame& shown, int columns, int rows,
                                 const CursorMark& cursor) {
  TerminalPicture p;
  p.columns = columns;
  p.rows = rows;
  p.left = even_edges(screen_width, columns);

  // Text is shown as text where each text column has a cell column; the cursor is then taken
  // out of the frame and shown as the terminal's own.
  const bool text_as_text = columns >= max_text_columns;
  Frame frame = shown;
  int cursor_row = -1, cursor_column = -1;
  if (text_as_text && cursor.w > 0 && cursor.h > 0) {
    invert_cursor(frame, cursor);
    cursor_row = std::clamp(cursor.y / 8, 0, text_rows - 1);
    cursor_column = std::clamp(cursor.x / 8, 0, max_text_columns - 1);
    p.cursor_underline = cursor.h < 8;
  }

  // What each text cell reads back as (0: no character), and which ones hold text: a
  // character other than the blank, or the cursor.
  std::array<std::array<char, max_text_columns>, text_rows> character{};
  std::array<TextRow, text_rows> text{};
  if (text_as_text) {
    for (int r = 0; r < text_rows; ++r)
      for (int c = 0; c < max_text_columns; ++c) {
        const std::optional<char> ch = read_cell(frame, r + 1, c + 1);
        character[std::size_t(r)][std::size_t(c)] = ch ? *ch : 0;
        if (ch && *ch != ' ') text[std::size_t(r)].set(std::size_t(c));
      }
    if (cursor_row >= 0) text[std::size_t(cursor_row)].set(std::size_t(cursor_column));
  }
  p.top = rows < text_rows ? text_row_edges(text, rows) : even_edges(screen_height, rows);

  // A row's text is its first run of text cells with fewer than `widest_gap` cells between
  // them (a prompt and what is typed after it); a text cell further on (a part of the picture
  // that reads as a character) is shown where it falls, so that the picture between the two
  // keeps its scale.
  constexpr int widest_gap = 8;
  std::array<int, text_rows> row_first{}, row_last{};
  for (int r = 0; r < text_rows; ++r) {
    const TextRow& t = text[std::size_t(r)];
    int first = 0;
    while (first < max_text_columns && !t.test(std::size_t(first))) ++first;
    int last = first;
    for (int c = first; c < max_text_columns && c - last <= widest_gap; ++c)
      if (t.test(std::size_t(c))) last = c;
    row_first[std::size_t(r)] = first;
    row_last[std::size_t(r)] = last;
  }

  // The blocks of text: where each of their rows goes, and the leftmost text of its block.
  std::array<int, text_rows> row_at{}, block_left{};
  for (int r = 0, below = 0; r < text_rows;) {
    if (text[std::size_t(r)].none()) {
      ++r;
      continue;
    }
    int end = r, left = max_text_columns;
    while (end < text_rows && text[std::size_t(end)].any())
      left = std::min(left, row_first[std::size_t(end++)]);
    // With a row for each text row, the block's rows follow each other from its first row's
    // place (and below the block above); with fewer, each text row is in its shared row.
    const int start = std::clamp(cell_of(p.top, 8 * r), below, std::max(below, rows - (end - r)));
    for (int k = r; k < end; ++k) {
      row_at[std::size_t(k)] = rows >= text_rows ? start + (k - r) : cell_of(p.top, 8 * k);
      block_left[std::size_t(k)] = left;
    }
    below = row_at[std::size_t(end - 1)] + 1;
    r = end;
  }

  // Each text cell of a block's row, from the block's left to the end of the row's text, takes
  // a cell of its own, and so does each text cell further on; cells that are not blank and
  // would share one (text rows put together) are left to the dots.
  const auto blank = [&](int r, int c) {
    return character[std::size_t(r)][std::size_t(c)] == ' ' &&
           !(r == cursor_row && c == cursor_column);
  };
  const auto for_each_text_cell = [&](auto&& f) {
    for (int r = 0; r < text_rows; ++r) {
      const TextRow& t = text[std::size_t(r)];
      if (t.none()) continue;
      const int left = block_left[std::size_t(r)], last = row_last[std::size_t(r)];
      const int first_cell =
          std::min(cell_of(p.left, 8 * left), columns - (max_text_columns - left));
      for (int c = left; c <= last; ++c)
        f(r, c, std::size_t(row_at[std::size_t(r)] * columns + first_cell + (c - left)));
      for (int c = last + 1; c < max_text_columns; ++c)
        if (t.test(std::size_t(c)))
          f(r, c, std::size_t(cell_of(p.top, 8 * r) * columns + cell_of(p.left, 8 * c)));
    }
  };
  std::vector<int> owners(std::size_t(columns * rows), 0);
  for_each_text_cell([&](int r, int c, std::size_t cell) { owners[cell] += !blank(r, c); });

  p.cells.assign(owners.size(), 0);
  std::vector<bool> placed(owners.size(), false);
  Frame dots_of = frame;
  for_each_text_cell([&](int r, int c, std::size_t cell) {
    if (blank(r, c) ? owners[cell] > 0 : owners[cell] > 1) {
      if (!blank(r, c) && character[std::size_t(r)][std::size_t(c)] != 0) ++p.characters_in_dots;
      return;
    }
    const char ch = character[std::size_t(r)][std::size_t(c)];
    const std::uint8_t dots = cell_dots(frame, 8 * c, 8 * c + 8, 8 * r, 8 * r + 8);
    p.cells[cell] = ch != 0 ? char32_t(ch) : dots == 0 ? U' ' : braille_cell(dots);
    placed[cell] = true;
    if (r == cursor_row && c == cursor_column) p.cursor = int(cell);
    for (int line = 0; line < 8; ++line) dots_of[row_offset(8 * r + line) + std::size_t(c)] = 0;
  });
  // A cursor that found no cell of its own stays in the dots.
  if (cursor_row >= 0 && p.cursor < 0) {
    invert_cursor(dots_of, cursor);
    p.cursor_underline = false;
  }

  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const auto i = std::size_t(r * columns + c);
      if (placed[i]) continue;
      const std::uint8_t dots =
          cell_dots(dots_of, p.left[std::size_t(c)], p.left[std::size_t(c) + 1],
                    p.top[std::size_t(r)], p.top[std::size_t(r) + 1]);
      p.cells[i] = dots == 0 ? U' ' : braille_cell(dots);
    }
  return p;
}

std::string cell_utf8(char32_t cell) {
  if (cell < 0x80) return std::string(1, char(cell));
  // The braille block, U+2800 to U+28FF: always three bytes, E2 A0|(dots >> 6) 80|(dots & 3F).
  const auto dots = unsigned(cell - 0x2800);
  return {char(0xE2), char(0xA0 | (dots >> 6)), char(0x80 | (dots & 0x3F))};
}

}  // namespace wf
