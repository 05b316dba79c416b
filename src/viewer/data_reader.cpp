// SPDX-License-Identifier: MIT
#include "viewer/data_reader.hpp"

#include "errors/run_time_error.hpp"
#include "numeric/number_text.hpp"

namespace wf {
namespace {

constexpr std::uint8_t end_of_records = 1;
constexpr std::uint8_t end_of_text = 0;
constexpr std::size_t label_bytes = 2;

}  // namespace

void DataReader::read_data_item(Single& target) {
  if (position_ == 0) position_ = label_bytes;  // the first character of the first record text
  std::size_t p = position_;
  while (is_blank(at(p))) ++p;
  // Past the end of the block counts as the end marker, so a short block cannot be overrun.
  if (at(p) == end_of_records) raise_error(error_code::out_of_data);

  ParsedNumber parsed = parse_number(block_, p);
  p = parsed.end;
  while (is_blank(at(p))) ++p;
  if (p >= block_.size()) {
    p = block_.size();  // a block cut short ends like one with its end marker
  } else if (block_[p] == ',') {
    ++p;
  } else if (block_[p] == end_of_text) {
    p += 1 + label_bytes;  // to the next record text, or to the 1 of the end marker
  } else {
    raise_error(error_code::syntax_error);
  }
  position_ = p;
  target = parsed.value;
}

}  // namespace wf
