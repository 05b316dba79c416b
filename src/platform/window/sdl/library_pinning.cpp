// SPDX-License-Identifier: MIT
#include "platform/window/sdl/library_pinning.hpp"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace wf {

// Lists the loaded libraries first, then reopens each by name: RTLD_NOLOAD brings in nothing new,
// and RTLD_NODELETE marks it to stay.
void pin_loaded_libraries() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* names) {
        // The main program is listed with an empty name.
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(names)->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  for (const auto& name : loaded) ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace wf
