// SPDX-License-Identifier: MIT
#include "platform/keys/key_script.hpp"

#include <array>

#include "platform/keys/keys.hpp"

namespace wf {
namespace {

// Turns script bytes into keys with a state machine that advances one byte at a time, so that feed
// can be given text cut anywhere, even inside a name or a line end. State, position and the name
// begun stay in the reader between calls, and finish refuses text that stops halfway. A refusal
// goes through fail, which throws with the line and column; other functions here turn bytes and
// keys back into text.
constexpr std::array<char, 3> byte_order_mark{'\xEF', '\xBB', '\xBF'};

// No key name is longer; a longer name is shown cut, as the unknown name it must be.
constexpr std::size_t longest_name = 32;

constexpr KeyPair enter{0x0D, scan::enter};
constexpr KeyPair tab{0x09, scan::tab};

bool is_printable(char c) noexcept {
  auto u = static_cast<unsigned char>(c);
  return u >= 32 && u < 127;
}

std::string what_byte(char c) {
  return (static_cast<unsigned char>(c) >= 0x80 ? "a character that is not ASCII ("
                                                : "a control character (") +
         shown_bytes({&c, 1}) + ")";
}

std::string size_text(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string shown_bytes(std::string_view bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    // Doubling keeps a backslash typed in the script apart from an escaped byte: the four
    // characters \x41 come out as \\x41.
    if (c == '\\') {
      shown += "\\\\";
    } else if (is_printable(c)) {
      shown += c;
    } else {
      shown += "\\x";
      shown += hex[u >> 4];
      shown += hex[u & 15];
    }
  }
  return shown;
}

std::string shown_briefly(std::string_view bytes) {
  constexpr std::size_t most = 40;
  if (bytes.size() <= most) return shown_bytes(bytes);
  // The cut counts bytes before escaping, so 40 unprintable ones still show as 160 characters and
  // the dots.
  return shown_bytes(bytes.substr(0, most)) + "...";
}

void KeyScriptReader::feed(std::string_view piece) {
  // size_ never exceeds limit_, so the subtraction cannot wrap. A piece that is too long is
  // refused whole, before a byte of it is taken.
  if (piece.size() > limit_ - size_)
    fail(line_, column_, "more text than a key script may hold (" + size_text(limit_) + ")");
  size_ += piece.size();
  for (char c : piece) take(c);
}

void KeyScriptReader::take(char c) {
  switch (state_) {
    case State::start:
      // mark_bytes_ stays below 3 here, since the third match leaves this state. The mark moves no
      // column: the character after it is still column 1.
      if (c == byte_order_mark[mark_bytes_]) {
        if (++mark_bytes_ == byte_order_mark.size()) state_ = State::text;
        return;
      }
      // EF BB followed by some other byte is no mark, so the EF is refused where it stood.
      if (mark_bytes_ > 0) fail(1, 1, what_byte(byte_order_mark[0]));
      state_ = State::text;
      break;
    case State::carriage_return:
      // The line feed goes on to the code below, which types the one Enter of the pair.
      if (c != '\n') fail(mark_line_, mark_column_, what_byte('\r'));
      state_ = State::text;
      break;
    case State::brace:
      if (c == '{') {
        type(*key_for_char('{'));
        state_ = State::text;
        ++column_;
        return;
      }
      name_.clear();
      state_ = State::name;
      [[fallthrough]];
    case State::name:
      take_in_name(c);
      return;
    case State::text:
      break;
  }
  if (c == '\n') {
    type(enter);
    ++line_;
    column_ = 1;
    return;
  }
  if (c == '\r' || c == '{') {
    state_ = c == '\r' ? State::carriage_return : State::brace;
    // Kept because an unclosed brace or a lone carriage return is found out only later, when line_
    // and column_ may have moved on.
    mark_line_ = line_;
    mark_column_ = column_;
  } else if (c == '\t') {
    type(tab);
  } else if (auto key = key_for_char(c)) {
    type(*key);
  } else {
    fail(line_, column_, what_byte(c));
  }
  ++column_;
}

// Inside braces: a byte no key name holds is refused where it stands, and a name longer than
// any key's at its brace, so that neither waits for a closing brace that may never come.
void KeyScriptReader::take_in_name(char c) {
  if (c == '}') {
    end_name();
  } else if (c == '\n') {
    fail(mark_line_, mark_column_, "a '{' without its closing '}' (write {{ to type a '{')");
  } else if (!is_printable(c)) {
    fail(line_, column_,
         what_byte(c) + " in the key name {" + shown_bytes(name_) + shown_bytes({&c, 1}) + "...");
  } else if (name_.size() == longest_name) {
    // Reached at the 33rd character; a name of exactly 32 is still looked up.
    fail(mark_line_, mark_column_, "the unknown key name {" + name_ + "...");
  } else {
    name_ += c;
  }
  ++column_;
}

void KeyScriptReader::end_name() {
  state_ = State::text;
  if (name_ == "Break") {
    keys_.push_back({true, {}});
  } else if (auto key = key_for_name(name_)) {
    type(*key);
  } else {
    fail(mark_line_, mark_column_, "the unknown key name {" + name_ + "}");
  }
}

// Keys already handed out by take_keys are not in the result. Empty text ends in the start state
// and gives no keys.
std::vector<ScriptKey> KeyScriptReader::finish() {
  switch (state_) {
    case State::start:
      if (mark_bytes_ > 0) fail(1, 1, what_byte(byte_order_mark[0]));
      break;
    case State::carriage_return:
      fail(mark_line_, mark_column_, what_byte('\r'));
    case State::brace:
    case State::name:
      fail(mark_line_, mark_column_, "a '{' without its closing '}' (write {{ to type a '{')");
    case State::text:
      break;
  }
  return std::move(keys_);
}

void KeyScriptReader::fail(std::size_t line, std::size_t column, const std::string& what) const {
  throw KeyScriptError("line " + std::to_string(line) + ", column " + std::to_string(column) +
                       ": " + what);
}

std::string key_script_problem(std::string_view name, const KeyScriptError& e) {
  return "the key script " + std::string(name) + ", " + e.what();
}

std::optional<std::string> key_script_text(KeyPair key) {
  // The code alone decides here: a printable one gives its character whatever the scan code, so a
  // pair that differs from key_for_char's is not typed back the same.
  if (key.code >= 32 && key.code <= 126) {
    const char c = char(key.code);
    return c == '{' ? "{{" : std::string(1, c);
  }
  if (std::optional<std::string> name = name_for_key(key)) return "{" + *name + "}";
  return std::nullopt;
}

std::vector<ScriptKey> parse_key_script(std::string_view text) {
  KeyScriptReader reader;
  reader.feed(text);
  return reader.finish();
}

}  // namespace wf
