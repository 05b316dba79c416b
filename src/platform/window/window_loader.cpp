// SPDX-License-Identifier: MIT
#include "platform/window/window_loader.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/process/run_signals.hpp"
#include "platform/window/display_probe.hpp"
#include "platform/window/window_module.hpp"
#include "window_interface_hash.hpp"

#ifndef WIREFRAME_WINDOW_MODULE
#error "WIREFRAME_WINDOW_MODULE: the module's file name"
#endif
#ifndef WIREFRAME_WINDOW_MODULE_INSTALLED
#error "WIREFRAME_WINDOW_MODULE_INSTALLED: the installed module, relative to the program's folder"
#endif

namespace wf {
namespace {

// A variable set to nothing counts as not set.
bool named(const char* variable) noexcept {
  const char* value = std::getenv(variable);
  return value && *value;
}

// On failure the path is empty, hence not absolute, which sends `window_module_places` to its
// compiled-in place.
std::filesystem::path this_program() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// Only for the message to the user; without a known folder the bare file name has to do.
std::string loaded_from(void* module) {
  char place[4096] = "";
  if (::dlinfo(module, RTLD_DI_ORIGIN, place) == 0 && place[0])
    return std::string(place) + "/" + WIREFRAME_WINDOW_MODULE;
  return WIREFRAME_WINDOW_MODULE;
}

}  // namespace

bool graphical_display_named() noexcept { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

std::vector<std::filesystem::path> window_module_places(const std::filesystem::path& program) {
  if (!program.is_absolute()) return {WIREFRAME_WINDOW_MODULE_INSTALLED_PATH};
  const std::filesystem::path folder = program.parent_path();
  // `lexically_normal` works on the text alone: under /opt/app/bin a relative ../lib/m.so becomes
  // /opt/app/lib/m.so.
  return {folder / WIREFRAME_WINDOW_MODULE,
          (folder / WIREFRAME_WINDOW_MODULE_INSTALLED).lexically_normal()};
}

// The cheap checks come first, and nothing in the module is called until its interface has
// matched.
std::unique_ptr<WindowRun> open_window(const WindowSettings& settings, std::string& why_not) {
  if (!graphical_display_named()) {
    why_not = "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // The module stays loaded to the end of the process: the libraries it brings keep memory and
  // threads of their own until then.
  void* module = nullptr;
  std::string tried;
  for (const auto& place : window_module_places(this_program())) {
    // RTLD_NOW makes a missing symbol fail here, with a message, rather than in the middle of the
    // run; RTLD_LOCAL keeps the module's symbols from libraries loaded later.
    module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    // Reading the error also clears it, so it is fetched once for each place and all of them are
    // joined with "; ".
    const char* error = ::dlerror();
    tried += tried.empty() ? "" : "; ";
    tried += error ? error : place.string();
  }
  if (!module) {
    why_not = "cannot load the window module (" + tried + ")";
    return nullptr;
  }
  // The symbol's address is read as the text itself, so the module must define an array of
  // characters, not a pointer. The match matters because C++ types such as std::string cross this
  // boundary and must have the same layout on both sides.
  const auto* interface = static_cast<const char*>(::dlsym(module, window_module_interface));
  if (!interface || std::string_view(interface) != WIREFRAME_WINDOW_INTERFACE) {
    why_not = "the window module " + loaded_from(module) +
              " belongs to another build of the program; install the program and its window "
              "module together";
    return nullptr;
  }
  auto open = reinterpret_cast<WindowOpenFunction>(::dlsym(module, window_module_entry));
  if (!open) {
    why_not = "the window module has no entry point";
    return nullptr;
  }
  // A display that takes no new client (a stopped or hung X server) would hold the window
  // system's own connection for ever: it is asked first, for a bounded time.
  DisplayProbe probe;
  const char* display = std::getenv("DISPLAY");
  switch (probe.ask(display ? display : "", display_answer_ms, why_not)) {
    case DisplayAnswer::answers:
      break;
    case DisplayAnswer::silent:
      return nullptr;
    case DisplayAnswer::interrupted:
      // A pending ending signal takes precedence; otherwise the interruption is reported as the
      // break key.
      if (int sig = run_signals::ending_signal()) run_signals::end_by(sig);
      throw BrokenWhileOpening{};
  }
  WindowRequest request;
  // Only a pointer is passed, so the settings must outlive the call.
  request.settings = &settings;
  return std::unique_ptr<WindowRun>(open(request, why_not));
}

}  // namespace wf
