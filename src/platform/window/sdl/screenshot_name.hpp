// SPDX-License-Identifier: MIT
#pragma once
// The file an Alt+S screenshot goes to: wireframe-YYYYMMDD-HHMMSS.png in `folder`, with -2, -3
// ... added when that name is taken.
#include <ctime>
#include <filesystem>

namespace wf {

std::filesystem::path screenshot_name(const std::filesystem::path& folder, std::time_t now);

}  // namespace wf
