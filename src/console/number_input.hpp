// SPDX-License-Identifier: MIT
#pragma once
// Reading numbers: the prompt, one edited line, its comma-separated items converted, and the
// redo rule for a line that does not fit.
#include <cstddef>
#include <string_view>
#include <vector>

#include "console/line_editor.hpp"
#include "console/text_output.hpp"
#include "numeric/single.hpp"

namespace wf {

// Flags of read_numbers.
namespace read_flag {
inline constexpr unsigned no_new_line = 1;       // no new line after the typed line
inline constexpr unsigned no_question_mark = 2;  // no "? " after the prompt
}  // namespace read_flag

class NumberInput {
 public:
  NumberInput(TextOutput& output, LineEditor& editor) noexcept : output_(output), editor_(editor) {}

  // Prints the prompt (and "? "), edits a line and converts it into exactly `count` numbers
  // separated by commas, asking again until a line fits. The values are returned for the caller
  // to store: nothing is returned before every item has converted.
  std::vector<Single> read_numbers(std::string_view prompt, unsigned flags, std::size_t count);

 private:
  TextOutput& output_;
  LineEditor& editor_;
};

}  // namespace wf
