// SPDX-License-Identifier: MIT
#pragma once
// Builds with the address sanitizer run the big checks on a fraction of their cases.

namespace wf {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr int sanitizer_slow_down = 5;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int sanitizer_slow_down = 5;
#else
inline constexpr int sanitizer_slow_down = 1;
#endif
#else
inline constexpr int sanitizer_slow_down = 1;
#endif

}  // namespace wf
