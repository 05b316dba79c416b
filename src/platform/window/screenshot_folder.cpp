// SPDX-License-Identifier: MIT
#include "platform/window/screenshot_folder.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/window/remembered_settings.hpp"

namespace wf {
namespace {

constexpr std::size_t user_dirs_limit = 65536;
// Holds the opening quote too, so what follows it is the value's first character, and a line
// without the quote is passed over.
constexpr std::string_view pictures_key = "XDG_PICTURES_DIR=\"";
constexpr std::string_view home_prefix = "$HOME";

}  // namespace

// With home /home/u, the value $HOME/Pics gives /home/u/Pics. The rest after $HOME is made
// relative first, because joining a path that starts with a slash would drop `home`. $HOMEX/Pics
// is refused: only a slash or the end may follow $HOME.
std::optional<std::filesystem::path> pictures_dir_in(std::string_view text,
                                                     const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with(pictures_key)) continue;
    line.remove_prefix(pictures_key.size());
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A backslash gives the next character as it is, so an escaped quote does not close the
      // value.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    // Only the two forms the file may hold; the last line that gives one counts.
    if (value.starts_with(home_prefix) &&
        (value.size() == home_prefix.size() || value[home_prefix.size()] == '/'))
      found = home / std::filesystem::path(value.substr(home_prefix.size())).relative_path();
    else if (value.starts_with('/'))
      found = std::filesystem::path(value);
  }
  return found;
}

// HOME must be absolute even when the file names an absolute folder. The error code keeps a folder
// that cannot be examined from throwing; it counts as missing.
std::optional<std::filesystem::path> pictures_folder() {
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return std::nullopt;
  const auto config = config_home();
  if (!config) return std::nullopt;
  std::string problem;
  const auto text = read_small_file(*config / "user-dirs.dirs", user_dirs_limit, problem);
  if (!text) return std::nullopt;
  const auto pictures = pictures_dir_in(*text, home);
  std::error_code ec;
  if (!pictures || !std::filesystem::is_directory(*pictures, ec)) return std::nullopt;
  return pictures;
}

// Compares the folders themselves, not their names, so a home reached through a link is still
// recognised. When the comparison fails, `current` is kept.
std::filesystem::path screenshot_folder(const std::filesystem::path& current) {
  const char* home = std::getenv("HOME");
  std::error_code ec;
  if (!home || *home != '/' || !std::filesystem::equivalent(current, home, ec)) return current;
  return pictures_folder().value_or(current);
}

// `first` stays at the front even when empty. Started in /home/u with pictures in
// /home/u/Pictures, the list is those two: home is the same folder as `first` and is not added
// again.
std::vector<std::filesystem::path> screenshot_folders(const std::filesystem::path& first) {
  std::vector<std::filesystem::path> folders{first};
  auto add = [&](const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& f : folders)
      if (f == folder || (!f.empty() && std::filesystem::equivalent(f, folder, ec))) return;
    folders.push_back(folder);
  };
  if (auto pictures = pictures_folder()) add(*pictures);
  if (const char* home = std::getenv("HOME"); home && *home == '/') add(home);
  return folders;
}

}  // namespace wf
