// SPDX-License-Identifier: MIT
// A module another user could have planted: its constructor leaves a mark (the file that
// WF_PLANTED_MARK names) the moment it is loaded, before anything could check it.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void leave_mark() {
  if (const char* mark = std::getenv("WF_PLANTED_MARK"))
    if (std::FILE* f = std::fopen(mark, "w")) std::fclose(f);
}

}  // namespace
