// SPDX-License-Identifier: MIT
#include "platform/window/module_file.hpp"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

// The program's own ELF header, which the linker places at the start of its image: the class,
// byte order and machine a module must have.
extern "C" const ElfW(Ehdr) __ehdr_start;  // NOLINT(bugprone-reserved-identifier)

namespace wf {
namespace {

// Whether an owner of `st` may be trusted: root, or the user the program runs as.
bool trusted_owner(const struct stat& st) noexcept {
  return st.st_uid == 0 || st.st_uid == ::geteuid();
}

// What lets anyone but the owner change `st` (empty when nothing does). A group may write when
// it is root's or the user's own; a folder others may write keeps what is the user's when it
// has the sticky bit (as /tmp has): no one else can replace or remove an entry in it.
std::string others_may_write(const struct stat& st) {
  const bool folder = S_ISDIR(st.st_mode);
  if ((st.st_mode & S_IWOTH) && !(folder && (st.st_mode & S_ISVTX)))
    return "can be written by anyone";
  if ((st.st_mode & S_IWGRP) && st.st_gid != 0 && st.st_gid != ::getegid() &&
      !(folder && (st.st_mode & S_ISVTX)))
    return "can be written by its group (" + std::to_string(st.st_gid) + ")";
  return "";
}

// What is wrong with `st` ("" when nothing is), said of `what` ("it", or a folder's name).
std::string unsafe(const std::string& what, const struct stat& st) {
  if (!trusted_owner(st))
    return what + " belongs to user " + std::to_string(st.st_uid) + ", neither root nor you";
  if (std::string who = others_may_write(st); !who.empty()) return what + " " + who;
  return "";
}

// The folders the file lies in, each up to the root: none another user could change.
std::string unsafe_folders(int fd, const std::filesystem::path& place) {
  std::error_code ec;
  // Where the open file really is (a link followed); without /proc, the place's own folders.
  std::filesystem::path real =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (ec || !real.is_absolute()) real = std::filesystem::weakly_canonical(place, ec);
  if (ec || !real.is_absolute()) return "the folders of " + place.string() + " cannot be told";
  for (std::filesystem::path folder = real.parent_path();; folder = folder.parent_path()) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return folder.string() + ": " + std::strerror(errno);
    if (std::string why = unsafe("its folder " + folder.string(), st); !why.empty()) return why;
    if (folder == folder.root_path()) return "";
  }
}

bool inside(std::uint64_t offset, std::uint64_t length, std::uintmax_t size) noexcept {
  return offset <= size && length <= size - offset;
}

}  // namespace

bool loadable_elf(int fd, std::uintmax_t size, std::string& why) {
  ElfW(Ehdr) header{};
  if (size < sizeof header || ::pread(fd, &header, sizeof header, 0) != ssize_t(sizeof header)) {
    why = "shorter than an ELF header";
    return false;
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    why = "not an ELF file";
    return false;
  }
  const ElfW(Ehdr)& own = __ehdr_start;
  if (header.e_ident[EI_CLASS] != own.e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != own.e_ident[EI_DATA] || header.e_machine != own.e_machine) {
    why = "made for another kind of machine";
    return false;
  }
  if (header.e_type != ET_DYN) {
    why = "not a shared object";
    return false;
  }
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      !inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr)), size)) {
    why = "its program headers are not in the file";
    return false;
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    const off_t at = off_t(header.e_phoff + i * sizeof segment);
    if (::pread(fd, &segment, sizeof segment, at) != ssize_t(sizeof segment)) {
      why = "its program headers cannot be read";
      return false;
    }
    if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC) &&
        (!inside(segment.p_offset, segment.p_filesz, size) ||
         (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz))) {
      why = "cut short: a segment to be loaded lies past its end (" + std::to_string(size) +
            " bytes)";
      return false;
    }
  }
  return true;
}

ModuleFile open_module_file(const std::filesystem::path& place) {
  ModuleFile file;
  // Non-blocking: a pipe put in the module's place is not waited on for a writer.
  const int fd = ::open(place.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    file.why = place.string() + ": " + std::strerror(error);
    file.state = error == ENOENT || error == ENOTDIR ? ModuleFile::State::absent
                                                     : ModuleFile::State::untrusted;
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    file.why = "the window module " + place.string() + " is not a regular file";
    ::close(fd);
    file.state = ModuleFile::State::untrusted;
    return file;
  }
  std::string why = unsafe("it", st);
  if (why.empty()) why = unsafe_folders(fd, place);
  if (!why.empty()) {
    ::close(fd);
    file.state = ModuleFile::State::untrusted;
    file.why = "the window module " + place.string() + " is not loaded: " + why +
               " (a module and its folders must belong to root or you, and be writable by no "
               "one else)";
    return file;
  }
  if (!loadable_elf(fd, std::uintmax_t(st.st_size), why)) {
    ::close(fd);
    file.state = ModuleFile::State::damaged;
    file.why = "the window module " + place.string() + " is damaged (" + why + ")";
    return file;
  }
  file.state = ModuleFile::State::ready;
  file.fd = fd;
  return file;
}

}  // namespace wf
