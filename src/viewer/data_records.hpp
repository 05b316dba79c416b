// SPDX-License-Identifier: MIT
#pragma once
// The built-in aircraft model as the program holds it: 53 data records, each a 16-bit label
// (low byte first; the start of the statement the record stands under), its text and a zero
// byte, all in statement order, then the end marker FFh FFh, 1, 0.
#include <cstdint>
#include <span>
#include <string_view>

namespace wf {

struct DataRecord {
  std::uint16_t statement;
  std::string_view text;
};

// The 53 records, in the order in which they are stored and read.
std::span<const DataRecord> model_records() noexcept;

// The record block built from them.
std::span<const std::uint8_t> model_record_block() noexcept;

}  // namespace wf
