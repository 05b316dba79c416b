// SPDX-License-Identifier: MIT
#pragma once
// What the window remembers between runs: the settings its keys changed (its scaling, its
// colour, full screen, the sound) and the size and place the user gave it, in
// $XDG_CONFIG_HOME/wireframe/window.conf (~/.config when XDG_CONFIG_HOME is not an absolute path).
// A small text file, one "name=value" a line, "#" comments and blank lines allowed:
//   scaling=sharp|integer
//   colour=white|green|amber
//   fullscreen=yes|no
//   sound=on|off
//   size=WxH          the window's inside, at least 640x480
//   position=X,Y      its frame's top left corner on the desktop (either may be negative)
// A byte-order mark before the first line is passed over. Read with care, as any file in the user's
// home may be something else: a file that is not a plain file of its own (a link, a pipe, a
// device), larger than it could be, or not in this form is ignored whole, and the reason is given
// for one line (its bytes shown as \xHH where they are not printable). Written whole or not at all,
// and only the lines of the settings that changed: the rest of the file, comments and settings the
// user wrote during the run, stays.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/lit_colour.hpp"
#include "platform/window/window_settings.hpp"

namespace wf {

struct RememberedSettings {
  std::optional<Scaling> scaling;
  std::optional<Colour> colour;
  std::optional<bool> fullscreen;
  std::optional<bool> sound;
  std::optional<WindowSize> size;
  std::optional<WindowPosition> position;
  friend bool operator==(const RememberedSettings&, const RememberedSettings&) = default;
};

// The largest settings file read; anything longer is no file of ours.
inline constexpr std::size_t settings_file_limit = 4096;

// The settings in `text`; nullopt, with the reason in `problem`, when it is not in the form above.
std::optional<RememberedSettings> parse_settings(std::string_view text, std::string& problem);
// A new file holding the settings given.
std::string format_settings(const RememberedSettings& settings);
// `text`, a file parse_settings takes, with each setting `changes` holds set: the line that
// names it rewritten (its line end kept), one it lacks added at the end; every other line, and
// a byte-order mark, kept byte for byte.
std::string edit_settings(std::string_view text, const RememberedSettings& changes);

// The user's configuration folder (XDG_CONFIG_HOME, else ~/.config); nullopt with neither.
std::optional<std::filesystem::path> config_home();
// The settings file; nullopt when there is no configuration folder.
std::optional<std::filesystem::path> settings_file();

// The bytes of a small file of the user's, at most `limit`: nullopt and an empty `problem` when
// there is no such file; nullopt and the reason when it is there but not read (a link, not a
// plain file, larger than `limit`, unreadable).
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t limit,
                                           std::string& problem);

// The remembered settings; none when there is no file yet. A file that cannot be used is left
// out with the line to say in `problem` ("ignoring FILE: REASON").
RememberedSettings load_settings(std::string& problem);
// Keeps the settings `changes` holds in the settings file as it stands now (made, with its
// folder, when missing); nothing is written when the file says so already. Throws OutputError,
// and then leaves the file as it is: also when it has become one that is not in the form above.
void remember_settings(const RememberedSettings& changes);

}  // namespace wf
