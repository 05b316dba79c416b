// SPDX-License-Identifier: MIT
#pragma once
// Saving what the window shows (Alt+S): the picture a window module hands over, as an RGB PNG
// written whole under the first free name of its second, in the screenshots folder, or where
// that cannot be written, in the user's pictures folder or home.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/window/interface/window_interface.h"

namespace wf {

// Saves `picture` as taken at `taken` in the first of `folders` that takes it (an empty path:
// the folder the run was started in, which is gone); the line for the window's title: where it
// went (and why not in the first folder, when it did not go there), or why there is none.
std::string save_window_screenshot(const std::vector<std::filesystem::path>& folders,
                                   const wf_window_picture& picture, std::time_t taken);

}  // namespace wf
