// SPDX-License-Identifier: MIT
// The modules the program loads take the platform code from the program: there is one copy of
// it, and of its state, in the process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/process/run_signals.hpp"
#include "platform/window/window_module.hpp"

namespace wf {
namespace {

TEST(ProgramModules, AModuleSeesTheStateThisProgramSetUp) {
  run_signals::install();
  ASSERT_NE(run_signals::wake_fd(), -1);
  void* probe = ::dlopen(WIREFRAME_MODULE_PROBE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(probe, nullptr) << ::dlerror();
  auto wake_fd = reinterpret_cast<int (*)()>(::dlsym(probe, "wf_probe_wake_fd"));
  ASSERT_NE(wake_fd, nullptr);
  EXPECT_EQ(wake_fd(), run_signals::wake_fd());
}

#if defined(WIREFRAME_WINDOW_MODULE_FILE)
// Every platform symbol the window module needs is found in the program at load time.
TEST(ProgramModules, TheWindowModuleLoadsOnThePlatformCodeOfTheProgram) {
  void* module = ::dlopen(WIREFRAME_WINDOW_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(module, window_module_entry), nullptr);
}
#endif

}  // namespace
}  // namespace wf
