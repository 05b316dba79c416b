// SPDX-License-Identifier: MIT
#pragma once
// Where Alt+S writes its screenshots: the folder the run was started in, as a user at a shell
// expects; but when that is the home folder (as for a program started from the desktop's menu),
// the user's pictures folder, XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, when it
// names a folder that exists.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace wf {

// The pictures folder that the text of a user-dirs.dirs file names, its "$HOME" replaced by
// `home`: lines XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path", with \ escaping the
// next character; nullopt when the text names none.
std::optional<std::filesystem::path> pictures_dir_in(std::string_view user_dirs,
                                                     const std::filesystem::path& home);

std::filesystem::path screenshot_folder(const std::filesystem::path& current);

// The user's pictures folder (XDG_PICTURES_DIR), when user-dirs.dirs names one that exists.
std::optional<std::filesystem::path> pictures_folder();

// Where Alt+S tries to write, in order: `first` (the screenshot folder; empty when the folder
// the run was started in is gone), then, for when it cannot be written, the pictures folder and
// the home folder (each once).
std::vector<std::filesystem::path> screenshot_folders(const std::filesystem::path& first);

}  // namespace wf
