// SPDX-License-Identifier: MIT
#pragma once
// The one table from named keys and printable characters to PC key pairs (and from a pair back to
// its name), shared by the key-script reader, the frame recorder, the window and the terminal.
#include <optional>
#include <string>
#include <string_view>

#include "machine/keyboard.hpp"

namespace wf {

// Scan codes of the keys the line editor knows by scan code alone.
namespace scan {
inline constexpr std::uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, f1 = 0x3B,
                              f10 = 0x44, home = 0x47, up = 0x48, page_up = 0x49, left = 0x4B,
                              right = 0x4D, end = 0x4F, down = 0x50, page_down = 0x51,
                              insert = 0x52, del = 0x53, ctrl_left = 0x73, ctrl_right = 0x74,
                              ctrl_end = 0x75, ctrl_page_down = 0x76, ctrl_home = 0x77;
}  // namespace scan

// Ctrl+Enter and Ctrl+Backspace, to which the PC gives codes of their own; no key-script name
// types them.
inline constexpr KeyPair ctrl_enter{0x0A, scan::enter}, ctrl_backspace{0x7F, scan::backspace};

// The key that types a printable ASCII character (32 to 126) on a US keyboard; nullopt for any
// other byte. A line feed is not a character here: it is {Enter}.
std::optional<KeyPair> key_for_char(char c) noexcept;

// The key pair of Alt with the key that types a printable ASCII character (Alt+Shift gives the
// same): code 0 and the key's scan code, 78h to 83h for the digit row's keys; Alt+Space types a
// blank. nullopt for any other byte.
std::optional<KeyPair> alt_key_for_char(char c) noexcept;

// A key-script name without its braces: "Enter", "Left", "F3", "Ctrl+A", "Ctrl+PgDn" ...
// ("Break" is no key pair: the reader handles it). nullopt for an unknown name.
std::optional<KeyPair> key_for_name(std::string_view name) noexcept;

// The name key_for_name() takes for a key pair ("Enter", "F3", "Ctrl+A" ...); nullopt for a
// pair that no name types.
std::optional<std::string> name_for_key(KeyPair key);

}  // namespace wf
