// Random key scripts: each is typed or refused with a KeyScriptError, never anything else, and
// every key typed is a PC key pair of the table.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto keys = wf::parse_key_script(text);
    if (keys.size() > size) std::abort();
    for (const auto& k : keys)
      if (!k.is_break && ((k.key.code == 0 && k.key.scan == 0) || k.key.code >= 0x80)) std::abort();
  } catch (const wf::KeyScriptError&) {
  }
  return 0;
}
