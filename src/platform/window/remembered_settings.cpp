// SPDX-License-Identifier: MIT
#include "platform/window/remembered_settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/files/atomic_file.hpp"
#include "platform/files/lit_colour.hpp"

namespace wf {
namespace {

// Turns the settings file's text into RememberedSettings and back, and finds the file on disk.
// load_settings takes the path from settings_file, reads it with read_small_file and hands the
// text to parse_settings; failure at either step gives empty settings and one message.
// save_settings goes the other way, through format_settings and write_file_atomically. Parsing
// stops at the first bad line, so half-read settings never come out.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return is stripped at the end only, so a file with CRLF line ends reads the same:
  // "fullscreen=yes\r" gives "yes".
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool one_of(std::string_view value, std::initializer_list<std::string_view> choices) {
  for (std::string_view c : choices)
    if (value == c) return true;
  return false;
}

// Reads what is left of `fd`, up to `limit` + 1 bytes (more tells that it is too large).
bool read_up_to(int fd, std::size_t limit, std::string& out) {
  char buffer[1024];
  // A text of exactly `limit` bytes still gets one more read, which tells a full file from one
  // that goes on. With a limit of 4096 and full reads of 1024, the fifth read decides, and `out`
  // ends at 5120 bytes at most.
  while (out.size() <= limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // errno is left as read() set it, for the caller to put into words.
    if (n < 0) return false;
    if (n == 0) break;
    out.append(buffer, std::size_t(n));
  }
  return true;
}

}  // namespace

// `problem` is written on failure but not cleared on success, so the caller passes it in empty, as
// load_settings does.
std::optional<RememberedSettings> parse_settings(std::string_view text, std::string& problem) {
  RememberedSettings s;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline gives npos, and npos + 1 would wrap to 0: nothing would be
    // removed and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      problem = where + "not a setting (name=value)";
      return std::nullopt;
    }
    const std::string_view name = trimmed(line.substr(0, eq));
    const std::string_view value = trimmed(line.substr(eq + 1));
    // A repeated name is refused before its value is looked at, so a second "scaling=" is "given
    // twice" even when the value is bad too. The field is assigned only after both checks.
    auto set = [&](auto& field, auto v, bool fits) {
      if (field) {
        problem = where + std::string(name) + " given twice";
        return false;
      }
      if (!fits) {
        problem = where + "no such " + std::string(name) + ": " + std::string(value);
        return false;
      }
      field = v;
      return true;
    };
    // Stays false for an unknown name, so that branch need only set the reason.
    bool ok = false;
    if (name == "scaling")
      ok = set(s.scaling, std::string(value), one_of(value, {"sharp", "integer"}));
    else if (name == "colour")
      ok = set(s.colour, std::string(value), colour_named(value) != nullptr);
    else if (name == "fullscreen")
      ok = set(s.fullscreen, value == "yes", one_of(value, {"yes", "no"}));
    else
      problem = where + "no setting named " + std::string(name);
    if (!ok) return std::nullopt;
  }
  return s;
}

std::string format_settings(const RememberedSettings& s) {
  std::string text = "# wireframe: how the window was when the last run ended\n";
  // A setting without a value gets no line, and so comes back as unset when the file is parsed.
  if (s.scaling) text += "scaling=" + *s.scaling + "\n";
  if (s.colour) text += "colour=" + *s.colour + "\n";
  if (s.fullscreen) text += std::string("fullscreen=") + (*s.fullscreen ? "yes" : "no") + "\n";
  return text;
}

std::optional<std::filesystem::path> config_home() {
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return xdg;
  // Looking at the first character also turns away an empty or relative HOME.
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::filesystem::path(home) / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> settings_file() {
  auto home = config_home();
  if (!home) return std::nullopt;
  return *home / "wireframe" / "window.conf";
}

std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t limit,
                                           std::string& problem) {
  problem.clear();
  // Not through a link, and never waiting on a pipe or a device that is opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // No such file, or a parent that is not a folder, is the ordinary case of nothing saved yet:
    // `problem` stays empty, which is how callers tell it from a failure.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    problem = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  const std::string too_large = "it is larger than " + std::to_string(limit) + " bytes";
  struct stat st {};
  // The checks are made on the open descriptor, not the path, so they are about the very file that
  // is read. Each reason is stored before close(), which may change errno.
  if (::fstat(fd, &st) != 0)
    problem = std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    problem = "it is not a plain file";
  else if (std::size_t(st.st_size) > limit)
    problem = too_large;
  else if (!read_up_to(fd, limit, text))
    problem = std::strerror(errno);
  else if (text.size() > limit)
    problem = too_large;  // it grew while read
  ::close(fd);
  if (!problem.empty()) return std::nullopt;
  return text;
}

RememberedSettings load_settings(std::string& problem) {
  problem.clear();
  const auto path = settings_file();
  if (!path) return {};
  std::string why;
  const auto text = read_small_file(*path, settings_file_limit, why);
  std::optional<RememberedSettings> settings;
  if (text) settings = parse_settings(*text, why);
  // `why` is still empty when the file does not exist, so a first run reports nothing.
  if (!why.empty()) problem = "ignoring " + path->string() + ": " + why;
  return settings.value_or(RememberedSettings{});
}

void save_settings(const RememberedSettings& settings) {
  const auto path = settings_file();
  if (!path)
    throw OutputError(
        "cannot remember the window's settings: neither XDG_CONFIG_HOME nor HOME is set");
  std::error_code ec;
  // A folder that already exists sets no error here.
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) throw OutputError(path->parent_path().string(), ec.message());
  const std::string text = format_settings(settings);
  write_file_atomically(path->string(),
                        {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace wf
