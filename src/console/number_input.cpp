// SPDX-License-Identifier: MIT
// Reading numbers from a typed line, with the redo rule.
#include "console/number_input.hpp"

#include "errors/run_time_error.hpp"
#include "numeric/number_text.hpp"

namespace wf {

namespace {

// Converts the line into exactly count comma-separated numbers; false when the line does not
// hold them. A conversion error is raised to the caller.
bool convert_items(const TypedLine& line, std::size_t count, std::vector<Single>& values) {
  // The buffer up to and including the zero byte after the characters.
  const std::span<const std::uint8_t> text(line.buffer.data(), std::size_t(line.length) + 1);
  std::size_t pos = 0;
  auto next_char = [&]() -> std::uint8_t {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    return pos < text.size() ? text[pos] : 0;
  };
  for (std::size_t k = 0; k < count; ++k) {
    const ParsedNumber parsed = parse_number(text, pos);
    values.push_back(parsed.value);
    pos = parsed.end;
    const std::uint8_t c = next_char();
    if (k + 1 < count) {
      if (c != ',') return false;
      ++pos;
    } else if (c != 0) {
      return false;
    }
  }
  return count > 0 || next_char() == 0;
}

}  // namespace

std::vector<Single> NumberInput::read_numbers(std::string_view prompt, unsigned flags,
                                              std::size_t count) {
  for (;;) {
    output_.print_text(prompt);
    if ((flags & read_flag::no_question_mark) == 0) output_.print_text("? ");
    const TypedLine line = editor_.edit_line();
    if ((flags & read_flag::no_new_line) == 0) output_.new_line();

    std::vector<Single> values;
    values.reserve(count);
    bool fits = false;
    try {
      fits = convert_items(line, count, values);
    } catch (const RunTimeError&) {
      // Whatever the conversion raised, the user is told "Overflow".
      output_.print_text("Overflow");
      output_.new_line();
    }
    if (fits) return values;
    output_.print_text("?Redo from start");
    output_.new_line();
  }
}

}  // namespace wf
