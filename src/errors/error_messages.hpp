// SPDX-License-Identifier: MIT
#pragma once
// The fixed message of every run-time error code, as the report shows it.
#include <cstdint>
#include <string_view>

namespace wf {

// "Unprintable error" for every code without a message of its own.
std::string_view error_message(std::uint8_t code) noexcept;

}  // namespace wf
