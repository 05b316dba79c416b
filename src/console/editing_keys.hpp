// SPDX-License-Identifier: MIT
#pragma once
// The line editor's two key tables: extended keys by scan code to editing codes, and editing
// codes to the editor's actions.
#include <cstdint>
#include <optional>

namespace wf {

enum class EditAction {
  erase_to_end,   // 05h: Ctrl+End, Ctrl+E
  move_to_end,    // 0Eh: End, Ctrl+N
  erase_line,     // 1Bh: Escape
  cursor_right,   // 1Ch: Right arrow
  cursor_left,    // 1Dh: Left arrow
  finish,         // 0Dh: Enter
  break_line,     // 03h: Ctrl+C, the break key
  toggle_insert,  // 12h: Insert, Ctrl+R
  backspace,      // 08h
  delete_at,      // 7Fh: Delete
  refuse,         // 06h, 02h, 1Eh, 1Fh, 0Bh, 0Ch, 0Ah: the error tone
  tab,            // 09h
  character,      // every other code is typed as it is
};

// The editing code of an extended key (character code 0), or nothing for a key the editor does
// not know (function keys, Page Up, Page Down ...), which is refused.
std::optional<std::uint8_t> editing_code_for_scan(std::uint8_t scan) noexcept;

// The action of an editing code.
EditAction action_for(std::uint8_t editing_code) noexcept;

// The first seven actions of the table switch insert mode off before they act.
constexpr bool ends_insert_mode(EditAction a) noexcept { return a <= EditAction::break_line; }

}  // namespace wf
