// SPDX-License-Identifier: MIT
#pragma once
// Key scripts: UTF-8 text in which every printable ASCII character types the key that produces
// it, a line feed types Enter, `{Name}` types a named key of the shared key table, `{Break}`
// presses the break key and `{{` types a `{`.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/keyboard.hpp"

namespace wf {

struct ScriptKey {
  bool is_break = false;  // the break key; `key` is then unused
  KeyPair key{};
  friend bool operator==(const ScriptKey&, const ScriptKey&) = default;
};

// A script that cannot be typed: a byte outside printable ASCII, an unknown key name, an
// unclosed brace, or more text than a script may hold. The message names the place as "line L,
// column C" and shows no byte of the script other than printable ASCII.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t key_script_limit = std::size_t{64} << 20;  // 64 MiB

// Reads a script piece by piece in one pass, so that a script read from a file is checked as it
// arrives: the first bad byte, or the first byte past the limit, is refused at once. A UTF-8
// byte-order mark at the very start is skipped. A carriage return before a line feed is dropped
// (a script written with CR LF line ends types one Enter per line); a tab character types Tab.
class KeyScriptReader {
 public:
  explicit KeyScriptReader(std::size_t limit = key_script_limit) : limit_(limit) {}

  // Checks and takes in the next piece of the text; throws KeyScriptError.
  void feed(std::string_view piece);
  // The keys of the pieces taken in so far that have not been taken yet; the reader keeps
  // none of them (so that a long script read piece by piece is held one piece at a time).
  std::vector<ScriptKey> take_keys() { return std::exchange(keys_, {}); }
  // The keys of the whole script, in order, once the text has ended; throws KeyScriptError when
  // it ends inside a key name or after a lone carriage return.
  std::vector<ScriptKey> finish();

 private:
  void take(char c);
  void take_in_name(char c);
  void end_name();
  void type(KeyPair key) { keys_.push_back({false, key}); }
  [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const;

  enum class State { start, text, carriage_return, brace, name };

  std::size_t limit_;
  std::size_t size_ = 0;
  State state_ = State::start;
  std::size_t mark_bytes_ = 0;  // bytes of the byte-order mark seen at the start
  std::size_t line_ = 1, column_ = 1;
  std::size_t mark_line_ = 1, mark_column_ = 1;  // where the open brace or carriage return stands
  std::string name_;
  std::vector<ScriptKey> keys_;
};

// The keys of a whole script held in memory.
std::vector<ScriptKey> parse_key_script(std::string_view text);

// The one-line message that refuses a script, naming it: "the key script NAME, line L, column C:
// WHAT", as every front end that takes a script shows it.
std::string key_script_problem(std::string_view name, const KeyScriptError& e);

// A key as a key script types it: the character itself, `{{` for `{`, or `{Name}`; nullopt for
// a key that no script can type.
std::optional<std::string> key_script_text(KeyPair key);

// How a byte of a script is shown in a message: printable ASCII as it is (a backslash doubled),
// any other byte as \xHH, so that a message can never drive the terminal it is written to.
std::string shown_bytes(std::string_view bytes);
// The same for bytes from outside that may be long (a file's line, an argument): the first 40
// of them, then "..." where there are more, so that the message stays one short line.
std::string shown_briefly(std::string_view bytes);

}  // namespace wf
