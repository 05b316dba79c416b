/*
 * Parses a whole key script held in memory into a list of keys, in one pass from left to right.
 * Reader looks at the character at its position, adds a key or drops a carriage return, and moves
 * on; a brace hands over to named_key(). The position, line and column move together, so that an
 * error names the place reached. The first error throws, and no keys are returned.
 */
#include "platform/key_script.hpp"

#include "platform/keys.hpp"

namespace wf {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::vector<ScriptKey> read() {
    std::vector<ScriptKey> keys;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        keys.push_back({false, *key_for_name("Enter")});
        advance(1);
        line_++;
        column_ = 1;
      } else if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
        // Only skipped: the line feed after it types the Enter on the next turn.
        advance(1);
      } else if (c == '\t') {
        keys.push_back({false, *key_for_name("Tab")});
        advance(1);
      } else if (c == '{' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '{') {
        keys.push_back({false, *key_for_char('{')});
        advance(2);
      } else if (c == '{') {
        keys.push_back(named_key());
      } else if (auto key = key_for_char(c)) {
        keys.push_back({false, *key});
        advance(1);
      } else {
        fail(static_cast<unsigned char>(c) >= 0x80 ? "a character that is not ASCII"
                                                   : "a control character");
      }
    }
    return keys;
  }

 private:
  ScriptKey named_key() {
    auto close = text_.find('}', pos_);
    auto nl = text_.find('\n', pos_);
    // A name must close on its own line, so a forgotten brace is not paired with one further down.
    if (close == std::string_view::npos || (nl != std::string_view::npos && nl < close))
      fail("a '{' without its closing '}' (write {{ to type a '{')");
    auto name = text_.substr(pos_ + 1, close - pos_ - 1);
    ScriptKey result;
    if (name == "Break") {
      result.is_break = true;
    } else if (auto key = key_for_name(name)) {
      result.key = *key;
    } else {
      fail("the unknown key name {" + std::string(name) + "}");
    }
    // Steps past the closing brace: for {F1} at position 0, close is 3, the name has 3 - 0 - 1 = 2
    // characters and the step is 4.
    advance(close + 1 - pos_);
    return result;
  }

  void advance(std::size_t n) {
    pos_ += n;
    column_ += n;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw KeyScriptError("key script line " + std::to_string(line_) + ", column " +
                         std::to_string(column_) + ": " + what);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t column_ = 1;
};

}  // namespace

std::vector<ScriptKey> parse_key_script(std::string_view text) { return Reader(text).read(); }

}  // namespace wf
