// SPDX-License-Identifier: MIT
#include "platform/terminal/picture_update.hpp"

namespace wf {

std::string picture_update(const TerminalPicture& before, const TerminalPicture& after,
                           const std::string& colour) {
  const bool all = before.columns != after.columns || before.rows != after.rows;
  std::string out = "\x1b[0;40;" + colour + "m";
  const std::size_t start_size = out.size();
  for (int r = 0; r < after.rows; ++r) {
    int next_column = -1;  // where the terminal's cursor stands after the last cell written
    for (int c = 0; c < after.columns; ++c) {
      if (!all && before.at(c, r) == after.at(c, r)) continue;
      if (c != next_column)
        out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
      out += cell_utf8(after.at(c, r));
      next_column = c + 1;
    }
  }
  if (out.size() == start_size) return {};
  return out + "\x1b[0m";
}

}  // namespace wf
