#pragma once
// Key scripts: UTF-8 text in which every printable ASCII character types the key that produces
// it, a line feed types Enter, `{Name}` types a named key of the shared key table, `{Break}`
// presses the break key and `{{` types a `{`.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard.hpp"

namespace wf {

struct ScriptKey {
  bool is_break = false;  // the break key; `key` is then unused
  KeyPair key{};
  friend bool operator==(const ScriptKey&, const ScriptKey&) = default;
};

// A script that cannot be typed: a character outside printable ASCII, an unknown key name or an
// unclosed brace. The message names the place as "line L, column C".
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The keys of a whole script, in order. A carriage return before a line feed is dropped (so a
// script written with CR LF line ends types one Enter per line) and a tab character types Tab.
std::vector<ScriptKey> parse_key_script(std::string_view text);

}  // namespace wf
