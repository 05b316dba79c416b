// SPDX-License-Identifier: MIT
#include "platform/window/window_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/process/run_signals.hpp"
#include "platform/window/display_probe.hpp"
#include "platform/window/interface/window_interface.h"
#include "platform/window/module_file.hpp"
#include "platform/window/module_trial.hpp"
#include "platform/window/module_window.hpp"

#ifndef WIREFRAME_WINDOW_MODULE
#error "WIREFRAME_WINDOW_MODULE: the module's file name"
#endif
#ifndef WIREFRAME_WINDOW_MODULE_INSTALLED_PATH
#error "WIREFRAME_WINDOW_MODULE_INSTALLED_PATH: the installed module's absolute place"
#endif
#ifndef WIREFRAME_WINDOW_PACKAGE
#error "WIREFRAME_WINDOW_PACKAGE: the package that installs the window module"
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

}  // namespace

bool graphical_display_named() noexcept { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

std::vector<std::filesystem::path> window_module_places(const std::filesystem::path& program) {
  if (!program.is_absolute()) return {WIREFRAME_WINDOW_MODULE_INSTALLED_PATH};
  return {program.parent_path() / WIREFRAME_WINDOW_MODULE, WIREFRAME_WINDOW_MODULE_INSTALLED_PATH};
}

std::optional<std::string> interface_mismatch(const wf_window_module& module) {
  const auto figure = [](const char* what, std::uint32_t theirs, std::size_t ours) {
    return std::string(what) + " " + std::to_string(theirs) + " where the program's is " +
           std::to_string(ours);
  };
  if (module.version != WF_WINDOW_INTERFACE_VERSION)
    return figure("its interface version is", module.version, WF_WINDOW_INTERFACE_VERSION);
  if (module.size != sizeof(wf_window_module))
    return figure("its table is", module.size, sizeof(wf_window_module)) + " bytes";
  const std::pair<std::uint32_t, std::size_t> sizes[] = {
      {module.host_size, sizeof(wf_window_host)},
      {module.display_size, sizeof(wf_window_display)},
      {module.picture_size, sizeof(wf_window_picture)},
      {module.settings_size, sizeof(wf_window_settings)}};
  const char* names[] = {"host", "display", "picture", "settings"};
  for (std::size_t i = 0; i < std::size(sizes); ++i)
    if (sizes[i].first != sizes[i].second)
      return figure((std::string("its ") + names[i] + " table is").c_str(), sizes[i].first,
                    sizes[i].second) +
             " bytes";
  if (!module.open) return "it has no entry point";
  return std::nullopt;
}

ModuleLoad load_window_module(const std::filesystem::path& place) {
  ModuleLoad load;
  ModuleFile file = open_module_file(place);
  if (file.state != ModuleFile::State::ready) {
    load.refused = file.state != ModuleFile::State::absent;
    load.why = file.why;
    return load;
  }
  // The file checked is the file loaded: the loader is given the open descriptor (by its /proc
  // name), so that no one can put another file at the place between the two.
  std::string loadable = "/proc/self/fd/" + std::to_string(file.fd);
  if (::access(loadable.c_str(), F_OK) != 0) loadable = place.string();  // no /proc
  load.why = trial_load(loadable, place.string());
  if (!load.why.empty()) {
    ::close(file.fd);
    load.refused = true;
    return load;
  }
  // The descriptor stays open as long as the module is loaded (to the end of the process): the
  // dynamic loader knows a loaded object by its name, which another descriptor of the same
  // number would share.
  void* handle = ::dlopen(loadable.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    ::close(file.fd);
    const char* error = ::dlerror();
    load.why = place.string() + ": " + (error ? error : "cannot be loaded");
    load.refused = true;
    return load;
  }
  // The module stays loaded to the end of the process: the libraries it brings keep memory and
  // threads of their own until then.
  const auto* module =
      static_cast<const wf_window_module*>(::dlsym(handle, WF_WINDOW_MODULE_SYMBOL));
  std::optional<std::string> mismatch;
  if (!module)
    mismatch = std::string("it has no ") + WF_WINDOW_MODULE_SYMBOL;
  else
    mismatch = interface_mismatch(*module);
  if (mismatch) {
    load.refused = true;
    load.why = "the window module " + place.string() +
               " belongs to another build of the program (" + *mismatch +
               "); install the program and its window module together";
    return load;
  }
  load.module = module;
  return load;
}

std::unique_ptr<WindowRun> open_window(const WindowSettings& settings, std::string& why_not) {
  if (!graphical_display_named()) {
    why_not = "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  const wf_window_module* module = nullptr;
  std::string tried;
  bool installed = false;  // a module file at one of its places, loadable or not
  for (const auto& place : window_module_places(this_program())) {
    std::error_code ec;
    installed = installed || std::filesystem::exists(place, ec);
    ModuleLoad load = load_window_module(place);
    module = load.module;
    if (module) break;
    // A module that is there but refused is the one thing to say.
    if (load.refused) {
      why_not = load.why;
      return nullptr;
    }
    tried += tried.empty() ? "" : "; ";
    tried += load.why;
  }
  // The window is a package of its own where the program is packaged: without it, the one
  // thing to say is how to get it.
  if (!module && !installed) {
    why_not = "the window module is not installed; install the package " WIREFRAME_WINDOW_PACKAGE;
    return nullptr;
  }
  if (!module) {
    why_not = "cannot load the window module (" + tried + ")";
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
      if (int sig = run_signals::ending_signal()) run_signals::end_by(sig);
      throw BrokenWhileOpening{};
  }
  return ModuleWindow::open(*module, settings, why_not);
}

}  // namespace wf
