// SPDX-License-Identifier: MIT
// The line editor's key tables, searched in their order.
#include "console/editing_keys.hpp"

#include <array>

namespace wf {
namespace {

struct ScanEntry {
  std::uint8_t scan;
  std::uint8_t editing_code;
};

constexpr std::array<ScanEntry, 14> extended_keys{{
    {0x4B, 0x1D},  // Left arrow
    {0x4D, 0x1C},  // Right arrow
    {0x1C, 0x0A},  // an extended key with the Enter key's scan code
    {0x74, 0x06},  // Ctrl+Right arrow
    {0x73, 0x02},  // Ctrl+Left arrow
    {0x76, 0x01},  // Ctrl+Page Down
    {0x52, 0x12},  // Insert
    {0x53, 0x7F},  // Delete
    {0x4F, 0x0E},  // End
    {0x75, 0x05},  // Ctrl+End
    {0x47, 0x0B},  // Home
    {0x77, 0x0C},  // Ctrl+Home
    {0x48, 0x1E},  // Up arrow
    {0x50, 0x1F},  // Down arrow
}};

struct CodeEntry {
  std::uint8_t editing_code;
  EditAction action;
};

constexpr std::array<CodeEntry, 17> editing_codes{{
    {0x05, EditAction::erase_to_end},
    {0x0E, EditAction::move_to_end},
    {0x1B, EditAction::erase_line},
    {0x1C, EditAction::cursor_right},
    {0x1D, EditAction::cursor_left},
    {0x0D, EditAction::finish},
    {0x03, EditAction::break_line},
    {0x12, EditAction::toggle_insert},
    {0x08, EditAction::backspace},
    {0x7F, EditAction::delete_at},
    {0x06, EditAction::refuse},
    {0x02, EditAction::refuse},
    {0x1E, EditAction::refuse},
    {0x1F, EditAction::refuse},
    {0x0B, EditAction::refuse},
    {0x0C, EditAction::refuse},
    {0x0A, EditAction::refuse},
}};

}  // namespace

std::optional<std::uint8_t> editing_code_for_scan(std::uint8_t scan) noexcept {
  for (const ScanEntry& e : extended_keys) {
    if (e.scan == scan) return e.editing_code;
  }
  return std::nullopt;
}

EditAction action_for(std::uint8_t editing_code) noexcept {
  for (const CodeEntry& e : editing_codes) {
    if (e.editing_code == editing_code) return e.action;
  }
  return editing_code == 0x09 ? EditAction::tab : EditAction::character;
}

}  // namespace wf
