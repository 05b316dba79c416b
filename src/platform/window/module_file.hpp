// SPDX-License-Identifier: MIT
#pragma once
// The window module's file as the loader takes it: opened without following it into a wait (a
// pipe or a device is never opened for reading), a regular file, owned by root or the user who
// runs the program and writable by nobody else, in folders that are the same all the way up to
// the root, and a whole shared object for this machine (an ELF header of its class, byte order
// and machine, every segment to be loaded inside the file). Anything else is never handed to
// the dynamic loader, which runs a module's code before anything can look at it and reads a cut
// short file into a crash.
#include <cstdint>
#include <filesystem>
#include <string>

namespace wf {

struct ModuleFile {
  enum class State {
    absent,     // no file there (the next place is looked at)
    untrusted,  // there, but another user could have put or changed it, or not a plain file
    damaged,    // not a whole shared object for this machine
    ready,      // `fd` is open on the checked file
  };
  State state = State::absent;
  int fd = -1;
  std::string why;  // for every state but ready: what is wrong, naming the file or folder
};

// Opens and checks the module at `place`; the caller closes `fd` once the module is loaded.
ModuleFile open_module_file(const std::filesystem::path& place);

// Whether the ELF file open on `fd` (of `size` bytes) is a shared object this program can load
// whole; else the reason.
bool loadable_elf(int fd, std::uintmax_t size, std::string& why);

}  // namespace wf
