// SPDX-License-Identifier: MIT
#pragma once
// What the terminal the run is in can show, as its environment says: whether it can place its
// cursor (TERM, and the terminal's description in the terminfo database), and which characters
// its locale can show for the picture's cells.
#include <optional>
#include <span>
#include <string>

#include "platform/terminal/terminal_picture.hpp"

namespace wf {

// Why a terminal of type `term` (TERM; null when unset) cannot show the run: "dumb", or a type
// whose terminfo description has no cursor addressing. Empty when it can, or when nothing
// says it cannot (no TERM, or a type the database does not describe).
std::string terminal_type_problem(const char* term);

// Whether a compiled terminfo description (the file's bytes) has cursor addressing; nullopt
// for bytes that are no such description (or one cut short before it says).
std::optional<bool> terminfo_has_cursor_address(std::span<const unsigned char> description);

// The cell set of the locale the environment names for characters: LC_ALL, else LC_CTYPE,
// else LANG (the first that is set and not empty); "C" when none is.
CellSet locale_cell_set();
CellSet cell_set_of_locale(const std::string& locale);

}  // namespace wf
