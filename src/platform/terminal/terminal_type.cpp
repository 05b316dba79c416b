// SPDX-License-Identifier: MIT
#include "platform/terminal/terminal_type.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/keys/key_script.hpp"

namespace wf {
namespace {

// A compiled terminfo description: six little-end-first 16-bit counts, the names, the
// booleans (padded to an even size), the numbers (16 or 32 bits each), then the string
// capabilities' offsets, of which cursor_address is the eleventh. An offset of -1 (absent) or
// -2 (cancelled) means no such capability.
constexpr std::uint16_t legacy_magic = 0432, wide_magic = 01036;
constexpr std::size_t cursor_address = 10;
constexpr std::size_t most_description_bytes = 1 << 16;

}  // namespace

std::optional<bool> terminfo_has_cursor_address(std::span<const unsigned char> d) {
  const auto word = [&](std::size_t at) -> std::optional<std::uint16_t> {
    if (at + 2 > d.size()) return std::nullopt;
    return std::uint16_t(d[at] | d[at + 1] << 8);
  };
  const auto magic = word(0), names = word(2), bools = word(4), numbers = word(6),
             strings = word(8);
  if (!magic || !names || !bools || !numbers || !strings) return std::nullopt;
  if (*magic != legacy_magic && *magic != wide_magic) return std::nullopt;
  std::size_t at = 12 + std::size_t(*names) + *bools;
  at += at & 1;
  at += std::size_t(*numbers) * (*magic == wide_magic ? 4 : 2);
  if (*strings <= cursor_address) return false;
  const auto offset = word(at + 2 * cursor_address);
  if (!offset) return std::nullopt;
  return *offset != 0xFFFF && *offset != 0xFFFE;
}

namespace {

// The folders terminfo descriptions are looked for in, in the database's order.
std::vector<std::string> terminfo_folders() {
  std::vector<std::string> folders;
  if (const char* own = std::getenv("TERMINFO"); own && *own) folders.emplace_back(own);
  if (const char* home = std::getenv("HOME"); home && *home)
    folders.push_back(std::string(home) + "/.terminfo");
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs && *dirs) {
    std::string_view rest = dirs;
    for (;;) {
      const std::size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      if (dir.empty())
        folders.insert(folders.end(), system.begin(), system.end());
      else
        folders.emplace_back(dir);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  } else {
    folders.insert(folders.end(), system.begin(), system.end());
  }
  return folders;
}

// The description of `term`, the first found; nullopt when none is.
std::optional<std::vector<unsigned char>> description_of(const std::string& term) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term[0]);
  const std::string letter(1, term[0]);
  const std::string code = {hex[first >> 4], hex[first & 15]};
  for (const std::string& folder : terminfo_folders())
    for (const std::string& sub : {letter, code}) {
      std::ifstream file(folder + "/" + sub + "/" + term, std::ios::binary);
      if (!file) continue;
      std::vector<unsigned char> bytes;
      char c;
      while (bytes.size() < most_description_bytes && file.get(c))
        bytes.push_back(static_cast<unsigned char>(c));
      return bytes;
    }
  return std::nullopt;
}

}  // namespace

std::string terminal_type_problem(const char* term) {
  if (!term || !*term) return {};
  const std::string name = term;
  const std::string said = "the terminal (TERM=" + shown_bytes(name) + ") cannot move its cursor";
  if (name == "dumb") return said;
  // A name is looked up only as a file name of the database's own folders.
  if (name.find('/') != std::string::npos || name[0] == '.') return {};
  const auto description = description_of(name);
  if (!description) return {};
  const std::optional<bool> addressing = terminfo_has_cursor_address(*description);
  return addressing && !*addressing ? said : std::string();
}

CellSet cell_set_of_locale(const std::string& locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string::npos) return CellSet::ascii;
  std::string codeset;
  for (char c : locale.substr(dot + 1, locale.find('@', dot) - dot - 1))
    if (std::isalnum(static_cast<unsigned char>(c)))
      codeset += char(std::tolower(static_cast<unsigned char>(c)));
  if (codeset == "utf8") return CellSet::braille;
  if (codeset == "cp437" || codeset == "ibm437" || codeset == "437") return CellSet::cp437;
  return CellSet::ascii;
}

CellSet locale_cell_set() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return cell_set_of_locale(value);
  return CellSet::ascii;
}

}  // namespace wf
