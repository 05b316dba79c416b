// SPDX-License-Identifier: MIT
#pragma once
// Saving what the window shows (Alt+S): the picture a window module hands over, as an RGB PNG
// written whole under the first free name of its second, in the screenshots folder.
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/window/interface/window_interface.h"

namespace wf {

// Saves `picture` in `folder` (empty: the folder the run was started in is gone) as taken at
// `taken`; the line for the window's title: where it went, or why there is none.
std::string save_window_screenshot(const std::filesystem::path& folder,
                                   const wf_window_picture& picture, std::time_t taken);

}  // namespace wf
