// SPDX-License-Identifier: MIT
// Random bytes as a compiled terminfo description (a file any user may name in TERMINFO): the
// reader answers or gives up without reading outside the bytes, and its answer does not change
// with bytes past the capability it looks at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/terminal/terminal_type.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of the exact size, so that a read past the end is caught.
  const std::vector<unsigned char> bytes(data, data + size);
  const auto answer = wf::terminfo_has_cursor_address(bytes);
  std::vector<unsigned char> longer = bytes;
  longer.resize(size + 64, 0xAB);
  if (answer && wf::terminfo_has_cursor_address(longer) != answer) std::abort();
  return 0;
}
