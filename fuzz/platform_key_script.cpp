// SPDX-License-Identifier: MIT
// Random key scripts: each is typed or refused with a KeyScriptError, never anything else; the
// same text gives the same keys or the same message whatever pieces it arrives in; every key
// typed is a PC key pair of the table; and a message shows only printable ASCII, briefly.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_script.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The keys, or the message of the refusal.
struct Result {
  std::vector<wf::ScriptKey> keys;
  std::string message;
};

Result parse_whole(std::string_view text) {
  try {
    return {wf::parse_key_script(text), {}};
  } catch (const wf::KeyScriptError& e) {
    return {{}, e.what()};
  }
}

// Pieces whose lengths come from the text's own bytes.
Result parse_in_pieces(std::string_view text) {
  wf::KeyScriptReader reader;
  try {
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t n = 1 + static_cast<unsigned char>(text[at]) % 7;
      if (n > text.size() - at) n = text.size() - at;
      reader.feed(text.substr(at, n));
      at += n;
    }
    return {reader.finish(), {}};
  } catch (const wf::KeyScriptError& e) {
    return {{}, e.what()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const Result whole = parse_whole(text);
  const Result pieces = parse_in_pieces(text);
  check(whole.keys == pieces.keys && whole.message == pieces.message);
  check(whole.keys.size() <= size);
  for (const auto& k : whole.keys)
    check(k.is_break || ((k.key.code != 0 || k.key.scan != 0) && k.key.code < 0x80));
  check(whole.message.size() < 200);
  for (char c : whole.message) check(c >= 32 && c < 127);
  return 0;
}
