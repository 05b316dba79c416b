// SPDX-License-Identifier: MIT
#pragma once
// Hands out the items of a record block one at a time, in record order, each converted to a
// Single. The reading position is set on the first read and only moves forward.
#include <cstddef>
#include <cstdint>
#include <span>

#include "numeric/single.hpp"

namespace wf {

class DataReader {
 public:
  // `block`: records of (16-bit label, text, 0), then FFh FFh, 1, 0.
  explicit DataReader(std::span<const std::uint8_t> block) noexcept : block_(block) {}

  // Stores the next item in `target`. Error 4 when no item is left, error 2 when the number
  // text is followed by anything but a comma or the end of the record text, and the errors of
  // the number text conversion; on any error `target` and the reading position are unchanged.
  void read_data_item(Single& target);

  std::size_t position() const noexcept { return position_; }

 private:
  std::uint8_t at(std::size_t i) const noexcept { return i < block_.size() ? block_[i] : 1; }

  std::span<const std::uint8_t> block_;
  std::size_t position_ = 0;  // 0 until the first read sets it: no record text starts there
};

}  // namespace wf
