// SPDX-License-Identifier: MIT
// The module's two exported names: the hash of the interface it was built with, and the entry
// point that opens the window.
#include <string>

#include "platform/window/sdl/sdl_window_run.hpp"
#include "platform/window/window_module.hpp"
#include "window_interface_hash.hpp"

extern "C" __attribute__((visibility("default"))) const char wf_window_interface[] =
    WIREFRAME_WINDOW_INTERFACE;

extern "C" __attribute__((visibility("default"))) wf::WindowRun* wf_window_open(
    const wf::WindowRequest& request, std::string& why_not) {
  return wf::SdlWindowRun::open(request, why_not).release();
}
