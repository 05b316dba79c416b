// SPDX-License-Identifier: MIT
// The one entry point of the window module.
#include <string>

#include "platform/window/sdl/sdl_window_run.hpp"
#include "platform/window/window_module.hpp"

extern "C" __attribute__((visibility("default"))) wf::WindowRun* wf_window_open(
    const wf::WindowRequest& request, std::string& why_not) {
  if (request.version != wf::window_module_version) {
    why_not = "the window module belongs to another build of the program";
    return nullptr;
  }
  return wf::SdlWindowRun::open(request, why_not).release();
}
