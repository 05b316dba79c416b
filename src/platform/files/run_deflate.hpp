// SPDX-License-Identifier: MIT
#pragma once
// A zlib stream (RFC 1950 round a deflate stream, RFC 1951) made for the image data of a
// two-colour screen, which is mostly runs of one byte (the dark ground, a lit ground, the bytes
// of a level line): one block of the fixed codes, each run its first byte and one copy of
// distance 1, each other byte a literal. The adler-32 checksum of a run is taken in one step.
// Any input is encoded whole; only the size differs from a general compressor's.
#include <cstdint>
#include <span>
#include <vector>

namespace wf {

// Appends the zlib stream of `data` to `out`.
void run_deflate(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

}  // namespace wf
