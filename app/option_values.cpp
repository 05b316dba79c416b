// SPDX-License-Identifier: MIT
#include "option_values.hpp"

#include <algorithm>
#include <charconv>

namespace wf {

// Checks the raw arguments before the option parser sees them, and turns digit text into a bounded
// number. The first function walks the arguments once from left to right, matches names against
// the option table and returns the first problem it meets. The second works on one value at a
// time, and the two share no state.
std::optional<std::string> command_line_problem(std::span<const std::string_view> args,
                                                std::span<const OptionName> options) {
  std::vector<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") break;
    const std::size_t equals = arg.find('=');
    // With no equals sign, find gives npos and substr keeps the whole argument, so --frames and
    // --frames=DIR yield the same name.
    const std::string_view name = arg.substr(0, equals);
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const OptionName& o) { return o.name == name; });
    if (option == options.end()) continue;
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
      return std::string(name) + " given twice";
    seen.push_back(name);
    if (!option->takes_value) continue;
    if (equals != std::string_view::npos) {
      if (equals + 1 == arg.size()) return std::string(name) + ": an empty value";
      continue;
    }
    // "--frames DIR": the next argument is the value, unless it is an option itself ("-" alone
    // is standard input).
    if (i + 1 == args.size() || (args[i + 1].starts_with("-") && args[i + 1] != "-"))
      return std::string(name) + ": no value (write " + std::string(name) + "=VALUE)";
    ++i;
  }
  return std::nullopt;
}

std::optional<int> decimal_in(std::string_view text, int low, int high) noexcept {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Leading zeros say nothing, and may be as many as anyone writes.
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  // The min keeps one digit when all are zeros: 000 is cut to 0, and 0100 to 100.
  text.remove_prefix(first);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // Digits too large for int give an error here, so 99999999999 is refused, not wrapped.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace wf
