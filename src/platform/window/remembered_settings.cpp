// SPDX-License-Identifier: MIT
#include "platform/window/remembered_settings.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/atomic_file.hpp"
#include "platform/files/lit_colour.hpp"
#include "platform/keys/key_script.hpp"

namespace wf {
namespace {

// A byte-order mark some editors put first; the file is read as if it were not there.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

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

std::optional<bool> yes_no(std::string_view value, std::string_view yes, std::string_view no) {
  if (value == yes) return true;
  if (value == no) return false;
  return std::nullopt;
}

// A whole number of decimal digits, a minus first where `negative` allows, within
// window_coordinate_limit either way; nullopt for anything else.
std::optional<int> coordinate(std::string_view text, bool negative) {
  const bool minus = negative && text.starts_with('-');
  if (minus) text.remove_prefix(1);
  if (text.empty() || text.size() > 5) return std::nullopt;
  int v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > window_coordinate_limit) return std::nullopt;
  return minus ? -v : v;
}

// "WxH", at least the picture's least size.
std::optional<WindowSize> size_named(std::string_view value) {
  const std::size_t x = value.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = coordinate(value.substr(0, x), false), h = coordinate(value.substr(x + 1), false);
  if (!w || !h || !size_kept({*w, *h})) return std::nullopt;
  return WindowSize{*w, *h};
}

// "X,Y".
std::optional<WindowPosition> position_named(std::string_view value) {
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = coordinate(value.substr(0, comma), true);
  const auto y = coordinate(value.substr(comma + 1), true);
  if (!x || !y) return std::nullopt;
  return WindowPosition{*x, *y};
}

// One line of the file: its text without the line end, and the line end ("\n", "\r\n" or
// nothing for a last line without one).
struct Line {
  std::string_view text;
  std::string_view end;
};

// The lines of `text`, the byte-order mark left out.
std::vector<Line> lines_of(std::string_view text) {
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  std::vector<Line> lines;
  while (!text.empty()) {
    const std::size_t newline = std::min(text.find('\n'), text.size());
    std::size_t body = newline;
    if (body > 0 && text[body - 1] == '\r') --body;
    const std::size_t next = std::min(newline + 1, text.size());
    lines.push_back({text.substr(0, body), text.substr(body, next - body)});
    text.remove_prefix(next);
  }
  return lines;
}

// The name of the setting a line sets; empty for a blank line or a comment, nullopt for a line
// that is no setting.
std::optional<std::string_view> setting_name(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() == '#') return std::string_view();
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return trimmed(line.substr(0, eq));
}

// "name=value" of each setting `s` holds, by name, in the order a new file lists them.
std::vector<std::pair<std::string_view, std::string>> setting_lines(const RememberedSettings& s) {
  std::vector<std::pair<std::string_view, std::string>> lines;
  if (s.scaling) lines.emplace_back("scaling", std::string(scaling_name(*s.scaling)));
  if (s.colour) lines.emplace_back("colour", std::string(named_colour(*s.colour).name));
  if (s.fullscreen) lines.emplace_back("fullscreen", *s.fullscreen ? "yes" : "no");
  if (s.sound) lines.emplace_back("sound", *s.sound ? "on" : "off");
  if (s.size)
    lines.emplace_back("size", std::to_string(s.size->w) + "x" + std::to_string(s.size->h));
  if (s.position)
    lines.emplace_back("position",
                       std::to_string(s.position->x) + "," + std::to_string(s.position->y));
  for (auto& [name, value] : lines) value = std::string(name) + "=" + value;
  return lines;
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

std::optional<RememberedSettings> parse_settings(std::string_view text, std::string& problem) {
  RememberedSettings s;
  int line_number = 0;
  for (const Line& l : lines_of(text)) {
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    const auto name = setting_name(l.text);
    if (!name) {
      problem = where + "not a setting (name=value)";
      return std::nullopt;
    }
    if (name->empty()) continue;
    const std::string_view line = trimmed(l.text);
    const std::string_view value = trimmed(line.substr(line.find('=') + 1));
    // Bytes of the file are shown as key scripts show theirs, briefly.
    auto set = [&](auto& field, auto v) {
      if (field) {
        problem = where + shown_briefly(*name) + " given twice";
        return false;
      }
      if (!v) {
        problem = where + "no such " + shown_briefly(*name) + ": " + shown_briefly(value);
        return false;
      }
      field = v;
      return true;
    };
    bool ok = false;
    if (*name == "scaling")
      ok = set(s.scaling, scaling_named(value));
    else if (*name == "colour")
      ok = set(s.colour, colour_named(value));
    else if (*name == "fullscreen")
      ok = set(s.fullscreen, yes_no(value, "yes", "no"));
    else if (*name == "sound")
      ok = set(s.sound, yes_no(value, "on", "off"));
    else if (*name == "size")
      ok = set(s.size, size_named(value));
    else if (*name == "position")
      ok = set(s.position, position_named(value));
    else
      problem = where + "no setting named " + shown_briefly(*name);
    if (!ok) return std::nullopt;
  }
  return s;
}

std::string format_settings(const RememberedSettings& s) {
  return edit_settings("# wireframe: how the window was left by the keys that change it\n", s);
}

std::string edit_settings(std::string_view text, const RememberedSettings& changes) {
  auto wanted = setting_lines(changes);
  std::string edited(text.starts_with(byte_order_mark) ? byte_order_mark : "");
  const std::size_t first_line = edited.size();
  for (const Line& l : lines_of(text)) {
    const auto name = setting_name(l.text);
    const auto change = std::find_if(wanted.begin(), wanted.end(),
                                     [&](const auto& w) { return name && w.first == *name; });
    if (change == wanted.end()) {
      edited.append(l.text).append(l.end);
      continue;
    }
    edited.append(change->second).append(l.end);
    wanted.erase(change);
  }
  // A last line without its line end gets one before the lines added.
  if (!wanted.empty() && edited.size() > first_line && !edited.ends_with('\n')) edited += '\n';
  for (const auto& w : wanted) edited += w.second + "\n";
  return edited;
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

void remember_settings(const RememberedSettings& changes) {
  if (changes == RememberedSettings{}) return;
  const auto path = settings_file();
  if (!path)
    throw OutputError(
        "cannot remember the window's settings: neither XDG_CONFIG_HOME nor HOME is set");
  // Read again: what the user wrote into the file while the run went on stays.
  std::string why;
  const auto text = read_small_file(*path, settings_file_limit, why);
  if (text && !parse_settings(*text, why)) why = "it is left as it is: " + why;
  if (!why.empty()) throw OutputError(path->string(), why);
  const std::string edited = text ? edit_settings(*text, changes) : format_settings(changes);
  if (text && edited == *text) return;
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) throw OutputError(path->parent_path().string(), ec.message());
  write_file_atomically(path->string(),
                        {reinterpret_cast<const std::uint8_t*>(edited.data()), edited.size()});
}

}  // namespace wf
