// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_picture.hpp"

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

TerminalPicture terminal_picture(const Frame& frame, int columns, int rows) {
  TerminalPicture p;
  p.columns = columns;
  p.rows = rows;
  p.left = even_edges(screen_width, columns);

  // Text is shown as characters where the dots are fewer than the pixels and each text column
  // has a cell column of its own.
  const bool reduced = 2 * columns < screen_width || 4 * rows < screen_height;
  const bool text_as_characters = reduced && columns >= max_text_columns;
  std::array<std::array<char, max_text_columns>, text_rows> text{};
  std::array<TextRow, text_rows> text_columns{};
  if (text_as_characters) {
    for (int r = 0; r < text_rows; ++r)
      for (int c = 0; c < max_text_columns; ++c) {
        std::optional<char> ch = read_cell(frame, r + 1, c + 1);
        if (ch && *ch != ' ') {
          text[std::size_t(r)][std::size_t(c)] = *ch;
          text_columns[std::size_t(r)].set(std::size_t(c));
        }
      }
  }
  p.top = rows < text_rows ? text_row_edges(text_columns, rows) : even_edges(screen_height, rows);

  // Each character goes into the cell that holds its text cell's top left pixel; characters
  // that would share a cell are left to the dots.
  std::vector<char> character(std::size_t(columns * rows), 0);
  std::vector<int> owners(character.size(), 0);
  Frame dots_of = frame;
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 0; r < text_rows; ++r)
      for (int c = 0; c < max_text_columns; ++c) {
        const char ch = text[std::size_t(r)][std::size_t(c)];
        if (ch == 0) continue;
        const auto cell = std::size_t(cell_of(p.top, 8 * r) * columns + cell_of(p.left, 8 * c));
        if (pass == 0) {
          ++owners[cell];
        } else if (owners[cell] > 1) {
          ++p.characters_in_dots;
        } else {
          character[cell] = ch;
          for (int line = 0; line < 8; ++line)
            dots_of[row_offset(8 * r + line) + std::size_t(c)] = 0;
        }
      }

  p.cells.resize(character.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const auto i = std::size_t(r * columns + c);
      if (character[i] != 0) {
        p.cells[i] = char32_t(character[i]);
        continue;
      }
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
