// SPDX-License-Identifier: MIT
#include "platform/window/screenshot_folder.hpp"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/window/remembered_settings.hpp"

namespace wf {
namespace {

constexpr std::size_t user_dirs_limit = 65536;
constexpr std::string_view pictures_key = "XDG_PICTURES_DIR=\"";
constexpr std::string_view home_prefix = "$HOME";

}  // namespace

std::optional<std::filesystem::path> pictures_dir_in(std::string_view text,
                                                     const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The key includes the opening quote, so a commented line, or one with spaces around "=", does
    // not match.
    if (!line.starts_with(pictures_key)) continue;
    line.remove_prefix(pictures_key.size());
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    // A value without its closing quote is skipped and an earlier find kept. Below, "$HOMEX/a"
    // fails the test for "/" after the prefix, and relative_path() drops the leading "/" that
    // would otherwise make the join discard `home`.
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

std::filesystem::path screenshot_folder(const std::filesystem::path& current) {
  const char* home = std::getenv("HOME");
  std::error_code ec;
  // equivalent() compares the folders themselves, not their spelling, so a link to the home folder
  // counts as home.
  if (!home || *home != '/' || !std::filesystem::equivalent(current, home, ec)) return current;
  const auto config = config_home();
  if (!config) return current;
  std::string problem;
  const auto text = read_small_file(*config / "user-dirs.dirs", user_dirs_limit, problem);
  if (!text) return current;
  const auto pictures = pictures_dir_in(*text, home);
  if (!pictures || !std::filesystem::is_directory(*pictures, ec)) return current;
  return *pictures;
}

}  // namespace wf
