// SPDX-License-Identifier: MIT
#pragma once
// A key script read from a file, or from standard input for "-": read in pieces, each piece
// checked as it arrives, so that an endless or binary source is refused at once rather than
// read to its end first.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys/key_script.hpp"

namespace wf {

// Reads and checks the script `name`. `stdin_closed`: standard input was not open when the
// program started (a stand-in has been opened on it since). Throws KeyScriptError with one line
// that names the script: "cannot read the key script NAME: REASON" when it cannot be read (no
// file, a folder, standard input closed or open for writing only, a read error), or "the key
// script NAME, line L, column C: WHAT" when it cannot be typed. An ending signal that comes
// while the script is read gives nullopt (the run acts on it at its first key read); the break
// key (SIGINT) ends the reading there, as a script of that one key.
std::optional<std::vector<ScriptKey>> read_key_script(const std::string& name,
                                                      bool stdin_closed = false,
                                                      std::size_t limit = key_script_limit);

}  // namespace wf
