// SPDX-License-Identifier: MIT
// A window module built with an interface that is not the program's: another version
// (WF_TEST_VERSION) or a host table of another size (WF_TEST_HOST_GROWN). Its entry point
// leaves a mark, so that a test sees it was never called.
#include <cstdint>
#include <cstdio>

#include "platform/window/interface/window_interface.h"

namespace {

struct grown_host {
  wf_window_host host;
  char more[256];
};

std::int32_t open(const wf_window_host*, wf_window_display*, char* why_not) {
  std::snprintf(why_not, WF_WINDOW_TEXT_BYTES, "opened");
  std::fputs("changed module opened\n", stderr);
  return 0;
}

#ifdef WF_TEST_HOST_GROWN
constexpr std::uint32_t host_size = sizeof(grown_host);
#else
constexpr std::uint32_t host_size = sizeof(wf_window_host);
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) const wf_window_module wf_window_module = {
    WF_TEST_VERSION,           sizeof(wf_window_module),   host_size, sizeof(wf_window_display),
    sizeof(wf_window_picture), sizeof(wf_window_settings), "changed", &open};
