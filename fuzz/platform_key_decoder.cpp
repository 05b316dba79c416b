// SPDX-License-Identifier: MIT
// Random terminal bytes: the decoder never fails, keeps no more of a sequence than its bound,
// and every key it gives is a key of the table.
#include <cstdint>
#include <cstdlib>

#include "platform/terminal/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wf::KeyDecoder d;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF)
      d.timeout();  // a pause in the typing
    else
      d.feed(data[i]);
    // However long a sequence runs, what it keeps stays within the bound.
    if (d.parameter_bytes() > wf::KeyDecoder::most_parameter_bytes) std::abort();
    while (d.has_key()) {
      wf::KeyPair k = d.take_key();
      if (k.code == 0 && k.scan == 0) std::abort();
      if (k.code >= 0x80) std::abort();
    }
  }
  d.timeout();
  if (d.pending()) std::abort();
  return 0;
}
