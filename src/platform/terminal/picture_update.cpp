// SPDX-License-Identifier: MIT
#include "platform/terminal/picture_update.hpp"

namespace wf {
namespace {

// How a cell is shown: 0 plain, 1 the cursor in reverse, 2 the cursor underlined.
int rendition(const TerminalPicture& p, int index) {
  if (index != p.cursor) return 0;
  return p.cursor_underline ? 2 : 1;
}

}  // namespace

std::string picture_update(const TerminalPicture& before, const TerminalPicture& after,
                           const std::string& colour, int left, int top, CellSet cells) {
  const bool all = before.columns != after.columns || before.rows != after.rows;
  const std::string plain = "\x1b[0;40;" + colour + "m";
  std::string out = plain;
  const std::size_t start_size = out.size();
  for (int r = 0; r < after.rows; ++r) {
    int next_column = -1;  // where the terminal's cursor stands after the last cell written
    for (int c = 0; c < after.columns; ++c) {
      const int i = r * after.columns + c;
      const int shown = rendition(after, i);
      if (!all && before.at(c, r) == after.at(c, r) && rendition(before, i) == shown) continue;
      if (c != next_column)
        out += "\x1b[" + std::to_string(top + r + 1) + ";" + std::to_string(left + c + 1) + "H";
      if (shown != 0) out += shown == 1 ? "\x1b[7m" : "\x1b[4m";
      out += cell_bytes(after.at(c, r), cells);
      if (shown != 0) out += plain;
      next_column = c + 1;
    }
  }
  if (out.size() == start_size) return {};
  return out + "\x1b[0m";
}

}  // namespace wf
