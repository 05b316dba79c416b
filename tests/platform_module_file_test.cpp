// SPDX-License-Identifier: MIT
// The window module's file is checked before it is loaded: every segment to be loaded lies
// within the file, up to its last byte and no further.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/window/module_file.hpp"

extern "C" const ElfW(Ehdr) __ehdr_start;

namespace wf {
namespace {

// A shared object for this machine of `size` bytes (at least its headers), whose one program
// header describes a segment at `offset` of `filesz` bytes in the file and `memsz` in memory.
std::vector<unsigned char> shared_object(std::size_t size, std::uint64_t offset,
                                         std::uint64_t filesz, std::uint64_t memsz,
                                         std::uint32_t type = PT_LOAD) {
  ElfW(Ehdr) header = __ehdr_start;
  header.e_type = ET_DYN;
  header.e_phoff = sizeof header;
  header.e_phentsize = sizeof(ElfW(Phdr));
  header.e_phnum = 1;
  header.e_shoff = 0;
  header.e_shnum = 0;
  ElfW(Phdr) segment{};
  segment.p_type = type;
  segment.p_offset = offset;
  segment.p_filesz = filesz;
  segment.p_memsz = memsz;
  std::vector<unsigned char> bytes(std::max(size, sizeof header + sizeof segment));
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, &segment, sizeof segment);
  return bytes;
}

// Whether the bytes, as a file, pass the check; the reason when they do not.
bool loadable(const std::vector<unsigned char>& bytes, std::string& why) {
  char name[] = "/tmp/wf-module-file-XXXXXX";
  const int fd = ::mkstemp(name);
  EXPECT_GE(fd, 0);
  ::unlink(name);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  const bool ok = loadable_elf(fd, bytes.size(), why);
  ::close(fd);
  return ok;
}

TEST(ModuleFile, EverySegmentToBeLoadedLiesWithinTheFile) {
  constexpr std::size_t size = 4096;
  constexpr auto far = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* what;
    std::uint64_t offset, filesz, memsz;
    std::uint32_t type;
    bool loadable;
  };
  const Case cases[] = {
      {"a segment up to the last byte", size - 10, 10, 10, PT_LOAD, true},
      {"a segment with no bytes in the file, at its end", size, 0, 4096, PT_LOAD, true},
      {"the dynamic section up to the last byte", size - 16, 16, 16, PT_DYNAMIC, true},
      {"a segment one byte past the end", size - 10, 11, 11, PT_LOAD, false},
      {"a segment with no bytes, past the end", size + 1, 0, 4096, PT_LOAD, false},
      {"a segment whose end wraps round", far - 5, 10, 10, PT_LOAD, false},
      {"more bytes in the file than in memory", 0, 64, 32, PT_LOAD, false},
      {"a dynamic section past the end", size - 8, 16, 16, PT_DYNAMIC, false},
      {"a note past the end, which is not loaded", far - 5, 10, 10, PT_NOTE, true},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(loadable(shared_object(size, c.offset, c.filesz, c.memsz, c.type), why), c.loadable)
        << c.what << ": " << why;
    if (!c.loadable) {
      EXPECT_NE(why.find("cut short"), std::string::npos) << c.what << ": " << why;
    }
  }
}

}  // namespace
}  // namespace wf
