// SPDX-License-Identifier: MIT
#pragma once
// The command line's rules that the option parser does not keep in the program's own words:
// every option at most once, a value never empty nor taken from the option after it, and
// numbers in plain decimal digits.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

struct OptionName {
  std::string name;  // "--keys"
  bool takes_value;
};

// Why the arguments (without the program's name) cannot be taken: "--keys given twice",
// "--frames: an empty value" or "--frames: no value (...)"; nullopt when they can. Arguments
// that name no option are left to the parser.
std::optional<std::string> command_line_problem(std::span<const std::string_view> args,
                                                std::span<const OptionName> options);

// `text` as a whole number from `low` to `high` in decimal digits alone (leading zeros
// allowed: 0100 is a hundred); nullopt for anything else.
std::optional<int> decimal_in(std::string_view text, int low, int high) noexcept;

}  // namespace wf
