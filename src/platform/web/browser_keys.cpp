// SPDX-License-Identifier: MIT
#include "platform/web/browser_keys.hpp"

#include <string>

#include "platform/keys/keys.hpp"

namespace wf {
namespace {

struct Named {
  std::string_view browser;  // a KeyboardEvent.code, or the KeyboardEvent.key of the same key
  std::string_view name;     // its key-table name
};

// Keys by place; the keypad's keys without Num Lock come by their key values, also listed.
constexpr Named named[] = {
    {"Enter", "Enter"},
    {"NumpadEnter", "Enter"},
    {"Escape", "Esc"},
    {"Tab", "Tab"},
    {"Backspace", "Bksp"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"Home", "Home"},
    {"End", "End"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
};

std::string_view name_of(std::string_view browser) noexcept {
  for (const auto& n : named)
    if (n.browser == browser) return n.name;
  return {};
}

// The key-table name of a key without text: by its place, else by its key value.
std::string_view named_key(const BrowserKeyPress& p) noexcept {
  std::string_view name = name_of(p.code);
  return name.empty() ? name_of(p.key) : name;
}

// The one printable ASCII character a key types, or 0.
char typed_char(std::string_view key) noexcept {
  if (key.size() != 1) return 0;
  char c = key[0];
  return c >= 32 && c <= 126 ? c : 0;
}

// The letter of a Ctrl combination: the letter the layout gives, else the letter key's place.
char ctrl_letter(const BrowserKeyPress& p) noexcept {
  char c = typed_char(p.key);
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  if (p.code.size() == 4 && p.code.substr(0, 3) == "Key" && p.code[3] >= 'A' && p.code[3] <= 'Z')
    return p.code[3];
  return 0;
}

BrowserKey by_name(const std::string& name) noexcept {
  if (auto k = key_for_name(name)) return {BrowserAction::key, *k};
  return {};
}

BrowserKey ctrl_key(const BrowserKeyPress& p) noexcept {
  char letter = ctrl_letter(p);
  if (letter == 'C' || p.code == "Pause" || p.key == "Pause" || p.key == "Cancel")
    return {BrowserAction::break_key, {}};
  if (letter == 'V') return {};  // the browser's paste, which types the text
  if (letter) return by_name(std::string("Ctrl+") + letter);
  std::string_view name = named_key(p);
  // The PC gives Ctrl+Enter and Ctrl+Backspace codes of their own.
  if (name == "Enter") return {BrowserAction::key, ctrl_enter};
  if (name == "Bksp") return {BrowserAction::key, ctrl_backspace};
  // Ctrl with a key the PC has no Ctrl code for (Ctrl+Up ...) types nothing.
  return name.empty() ? BrowserKey{} : by_name("Ctrl+" + std::string(name));
}

}  // namespace

BrowserKey browser_key(const BrowserKeyPress& p) noexcept {
  if (p.alt_graph) {
    char c = typed_char(p.key);
    return c ? BrowserKey{BrowserAction::key, *key_for_char(c)} : BrowserKey{};
  }
  if (p.alt || p.meta) return {};
  if (p.ctrl) return ctrl_key(p);
  if (char c = typed_char(p.key)) return {BrowserAction::key, *key_for_char(c)};
  std::string_view name = named_key(p);
  return name.empty() ? BrowserKey{} : by_name(std::string(name));
}

}  // namespace wf
