// SPDX-License-Identifier: MIT
#include "platform/window/sdl/screenshot_name.hpp"

#include <string>

namespace wf {

// Builds a screenshot's path from the local time to the second, adding a number while that file
// exists.
std::filesystem::path screenshot_name(const std::filesystem::path& folder, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = folder / ("wireframe-" + std::string(stamp) + ".png");
  // With the plain name and -2 both there, this ends at -3.
  for (int n = 2; std::filesystem::exists(path); ++n)
    path = folder / ("wireframe-" + std::string(stamp) + "-" + std::to_string(n) + ".png");
  return path;
}

}  // namespace wf
