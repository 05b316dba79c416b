// SPDX-License-Identifier: MIT
#pragma once
// The one exception type by which every service raises a numbered run-time error. A service that
// raises stores nothing; the handler that is current receives the code.
#include <cstdint>
#include <exception>

namespace wf {

class RunTimeError : public std::exception {
 public:
  explicit RunTimeError(std::uint8_t code) noexcept : code_(code) {}
  constexpr std::uint8_t code() const noexcept { return code_; }
  const char* what() const noexcept override { return "run-time error"; }

 private:
  std::uint8_t code_;
};

// Error codes the services raise.
namespace error_code {
inline constexpr std::uint8_t syntax_error = 2;
inline constexpr std::uint8_t return_without_gosub = 3;
inline constexpr std::uint8_t out_of_data = 4;
inline constexpr std::uint8_t illegal_function_call = 5;
inline constexpr std::uint8_t overflow = 6;
inline constexpr std::uint8_t out_of_memory = 7;
inline constexpr std::uint8_t subscript_out_of_range = 9;
inline constexpr std::uint8_t division_by_zero = 11;
}  // namespace error_code

[[noreturn]] inline void raise_error(std::uint8_t code) { throw RunTimeError(code); }

}  // namespace wf
