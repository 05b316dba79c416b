// SPDX-License-Identifier: MIT
#include "platform/keys/keys.hpp"

#include <array>

namespace wf {
namespace {

// One row of the name table, read in both directions: key_for_name() compares `name`,
// name_for_key() compares the whole pair.
struct NamedKey {
  std::string_view name;
  KeyPair key;
};

// Names match by exact spelling and case. The count must equal the number of rows: a larger one
// would leave blank rows at the end, which an empty name would match.
constexpr std::array<NamedKey, 29> named_keys{{
    {"Enter", {0x0D, scan::enter}},
    {"Esc", {0x1B, scan::esc}},
    {"Tab", {0x09, scan::tab}},
    {"Bksp", {0x08, scan::backspace}},
    {"Left", {0, scan::left}},
    {"Right", {0, scan::right}},
    {"Up", {0, scan::up}},
    {"Down", {0, scan::down}},
    {"Home", {0, scan::home}},
    {"End", {0, scan::end}},
    {"Ins", {0, scan::insert}},
    {"Del", {0, scan::del}},
    {"PgUp", {0, scan::page_up}},
    {"PgDn", {0, scan::page_down}},
    {"F1", {0, 0x3B}},
    {"F2", {0, 0x3C}},
    {"F3", {0, 0x3D}},
    {"F4", {0, 0x3E}},
    {"F5", {0, 0x3F}},
    {"F6", {0, 0x40}},
    {"F7", {0, 0x41}},
    {"F8", {0, 0x42}},
    {"F9", {0, 0x43}},
    {"F10", {0, 0x44}},
    {"Ctrl+Left", {0, scan::ctrl_left}},
    {"Ctrl+Right", {0, scan::ctrl_right}},
    {"Ctrl+Home", {0, scan::ctrl_home}},
    {"Ctrl+End", {0, scan::ctrl_end}},
    {"Ctrl+PgDn", {0, scan::ctrl_page_down}},
}};

// Scan codes of the letter keys A to Z.
constexpr std::array<std::uint8_t, 26> letter_scan{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Scan codes of the characters 32 to 64 and 91 to 96 and 123 to 126 (letters come from above).
constexpr std::uint8_t symbol_scan(char c) noexcept {
  // Two characters on one case share a key, unshifted and shifted, so the scan code alone cannot
  // tell '1' from '!'; the pair's code does.
  switch (c) {
    case ' ':
      return 0x39;
    case '1':
    case '!':
      return 0x02;
    case '2':
    case '@':
      return 0x03;
    case '3':
    case '#':
      return 0x04;
    case '4':
    case '$':
      return 0x05;
    case '5':
    case '%':
      return 0x06;
    case '6':
    case '^':
      return 0x07;
    case '7':
    case '&':
      return 0x08;
    case '8':
    case '*':
      return 0x09;
    case '9':
    case '(':
      return 0x0A;
    case '0':
    case ')':
      return 0x0B;
    case '-':
    case '_':
      return 0x0C;
    case '=':
    case '+':
      return 0x0D;
    case '[':
    case '{':
      return 0x1A;
    case ']':
    case '}':
      return 0x1B;
    case ';':
    case ':':
      return 0x27;
    case '\'':
    case '"':
      return 0x28;
    case '`':
    case '~':
      return 0x29;
    case '\\':
    case '|':
      return 0x2B;
    case ',':
    case '<':
      return 0x33;
    case '.':
    case '>':
      return 0x34;
    case '/':
    case '?':
      return 0x35;
    default:
      // key_for_char() takes letters from letter_scan first, and every other character from 32 to
      // 126 has a case above, so it never gets this 0.
      return 0;
  }
}

}  // namespace

std::optional<KeyPair> key_for_char(char c) noexcept {
  // Unsigned, so that the range test does not depend on whether char is signed: byte E9h counts as
  // 233 and is refused.
  auto u = static_cast<unsigned char>(c);
  if (u < 32 || u > 126) return std::nullopt;
  // Both cases of a letter give the same scan code and differ in the code: 'A' is 41h with 1Eh,
  // 'a' is 61h with 1Eh.
  if (c >= 'A' && c <= 'Z') return KeyPair{u, letter_scan[std::size_t(c - 'A')]};
  if (c >= 'a' && c <= 'z') return KeyPair{u, letter_scan[std::size_t(c - 'a')]};
  return KeyPair{u, symbol_scan(c)};
}

std::optional<KeyPair> alt_key_for_char(char c) noexcept {
  const std::optional<KeyPair> key = key_for_char(c);
  if (!key || c == ' ') return key;
  constexpr std::uint8_t digit_row_first = 0x02, digit_row_last = 0x0D, alt_digit_offset = 0x76;
  // The digit row runs from '1' (02h, giving 78h) to '=' (0Dh, giving 83h); a key outside it keeps
  // its scan code, so 'a' gives code 0 with 1Eh.
  const bool digit_row = key->scan >= digit_row_first && key->scan <= digit_row_last;
  return KeyPair{0, std::uint8_t(digit_row ? key->scan + alt_digit_offset : key->scan)};
}

std::optional<KeyPair> key_for_name(std::string_view name) noexcept {
  for (const auto& k : named_keys)
    if (k.name == name) return k.key;
  constexpr std::string_view ctrl = "Ctrl+";
  // Exactly one character may follow the prefix, and only a capital: "Ctrl+C" gives code 3 with
  // 2Eh, while "Ctrl+c" is unknown. Longer names such as "Ctrl+Left" must be in the table.
  if (name.size() == ctrl.size() + 1 && name.substr(0, ctrl.size()) == ctrl) {
    char c = name.back();
    if (c >= 'A' && c <= 'Z')
      return KeyPair{std::uint8_t(c - 'A' + 1), letter_scan[std::size_t(c - 'A')]};
  }
  return std::nullopt;
}

std::optional<std::string> name_for_key(KeyPair key) {
  for (const auto& k : named_keys)
    if (k.key == key) return std::string(k.name);
  // The range test comes first because code 0 would index before the table. The scan code
  // separates pairs that share a code: 08h with 23h is Ctrl+H, but with 0Eh the table has already
  // answered "Bksp".
  if (key.code >= 1 && key.code <= 26 && key.scan == letter_scan[key.code - 1u])
    return "Ctrl+" + std::string(1, char('A' + key.code - 1));
  return std::nullopt;
}

}  // namespace wf
