// SPDX-License-Identifier: MIT
// The window module's file is taken only when it is a regular file that no other user could
// have put or changed, and a whole shared object for this machine; a pipe in its place is
// never waited on.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/window/module_file.hpp"

#if defined(WIREFRAME_WINDOW_MODULE_FILE)
namespace wf {
namespace {

namespace fs = std::filesystem;
using State = ModuleFile::State;

// Checks which files open_module_file() accepts as the window module, using copies of the real
// built module that are altered in content, kind, mode, place or owner. Each test starts with an
// empty folder from the fixture, writes its variants there with write_file(), and passes each path
// through check(), which returns the state and the reason. The content test expects damaged files
// to be told apart from the whole one, and the other two expect a sound module to be refused for
// who could change it.
std::vector<char> module_bytes() {
  std::ifstream in(WIREFRAME_WINDOW_MODULE_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  // The mode a new file gets depends on the umask, so it is set outright; under a umask of 0 the
  // file would be 0666, which is a refused case below.
  fs::permissions(path, fs::perms(0644));
}

// Gives each test a folder named after the process and the test, so that runs side by side don't
// share files. Its mode is fixed at 0755 because the folders above a module are judged too.
class ModuleFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // In a folder of this user's, below the temporary folder (root's, sticky).
    folder_ =
        fs::temp_directory_path() / ("wf-module-file-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    fs::permissions(folder_, fs::perms(0755));
  }
  void TearDown() override {
    // With an error code these calls don't throw, so a failed cleanup doesn't fail the test.
    std::error_code ec;
    fs::permissions(folder_, fs::perms(0755), ec);
    fs::remove_all(folder_, ec);
  }
  // Closes the descriptor when one was opened. The number left in the returned fd is then stale,
  // so callers may read only state and why.
  ModuleFile check(const fs::path& path) {
    ModuleFile f = open_module_file(path);
    if (f.fd >= 0) ::close(f.fd);
    return f;
  }
  fs::path folder_;
};

TEST_F(ModuleFileTest, OnlyAWholeSharedObjectForThisMachineIsReady) {
  const std::vector<char> whole = module_bytes();
  // Also catches a module that could not be read, which comes back empty. The size makes the
  // 4096-byte cut a real one and keeps the changed offsets in range.
  ASSERT_GT(whole.size(), 8192u);
  auto changed = [&](std::size_t at, char to) {
    std::vector<char> b = whole;
    b[at] = to;
    return b;
  };
  // e_type and e_machine: 16-bit fields at bytes 16 and 18 in either class, in the file's (here
  // the machine's) byte order.
  auto changed16 = [&](std::size_t at, std::uint16_t to) {
    std::vector<char> b = whole;
    std::memcpy(&b[at], &to, sizeof to);
    return b;
  };
  struct Case {
    const char* name;
    std::vector<char> bytes;
    State state;
    const char* says;
  };
  // The two cuts fail at different points: 4096 bytes still hold the whole ELF header but not what
  // it describes, while 40 bytes are fewer than the header itself, 52 bytes in the 32-bit class
  // and 64 in the 64-bit one.
  const Case cases[] = {
      {"whole", whole, State::ready, ""},
      {"cut-short", {whole.begin(), whole.begin() + 4096}, State::damaged, "cut short"},
      {"header-only", {whole.begin(), whole.begin() + 40}, State::damaged, "ELF header"},
      {"text", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h'}, State::damaged, "ELF header"},
      {"not-elf", changed(0, 'X'), State::damaged, "not an ELF file"},
      {"other-class", changed(EI_CLASS, ELFCLASSNONE), State::damaged, "another kind of machine"},
      {"other-machine", changed16(18, EM_NONE), State::damaged, "another kind of machine"},
      {"a-program", changed16(16, ET_EXEC), State::damaged, "not a shared object"},
  };
  for (const Case& c : cases) {
    const fs::path path = folder_ / c.name;
    write_file(path, c.bytes);
    const ModuleFile f = check(path);
    EXPECT_EQ(f.state, c.state) << c.name << ": " << f.why;
    EXPECT_NE(f.why.find(c.says), std::string::npos) << c.name << ": " << f.why;
    if (c.state == State::damaged) {
      EXPECT_NE(f.why.find(path.string() + " is damaged"), std::string::npos) << f.why;
    }
  }
}

TEST_F(ModuleFileTest, NothingButARegularFileNoOneElseCanChangeIsOpened) {
  const std::vector<char> whole = module_bytes();
  const fs::path module = folder_ / "wireframe-window.so";
  write_file(module, whole);
  struct Case {
    const char* name;
    std::function<fs::path()> make;
    State state;
    const char* says;
  };
  // The rows depend on their order. Each make() runs only when the loop reaches it, and they share
  // one module file, whose mode one row loosens and a later row restores.
  const Case cases[] = {
      {"absent", [&] { return folder_ / "none.so"; }, State::absent, "No such file"},
      {"fifo",  // opened without waiting for a writer, and refused
       [&] {
         // Mode 0644 would pass for a module, so the kind of file is the only ground for refusal.
         const fs::path p = folder_ / "fifo.so";
         ::mkfifo(p.c_str(), 0644);
         return p;
       },
       State::untrusted, "is not a regular file"},
      {"folder",
       [&] {
         fs::create_directory(folder_ / "folder.so");
         return folder_ / "folder.so";
       },
       State::untrusted, "is not a regular file"},
      {"anyone-may-write",
       [&] {
         fs::permissions(module, fs::perms(0666));
         return module;
       },
       State::untrusted, "is not loaded: it can be written by anyone"},
      {"a-link-to-it",  // the file the link leads to is what is checked
       [&] {
         // Undoes the 0666 of the row before; otherwise the link would lead to a file that is
         // refused.
         fs::permissions(module, fs::perms(0644));
         fs::create_symlink(module, folder_ / "link.so");
         return folder_ / "link.so";
       },
       State::ready, ""},
      {"a-folder-anyone-may-write",
       [&] {
         fs::create_directories(folder_ / "open" / "lib");
         // The open folder is two levels above m.so, so looking at the file's own folder, lib,
         // would not be enough.
         fs::permissions(folder_ / "open", fs::perms(0777));
         write_file(folder_ / "open" / "lib" / "m.so", whole);
         return folder_ / "open" / "lib" / "m.so";
       },
       State::untrusted, "/open can be written by anyone"},
      {"a-sticky-folder",  // as /tmp: no one else may replace what is in it
       [&] {
         fs::create_directories(folder_ / "sticky" / "lib");
         fs::permissions(folder_ / "sticky", fs::perms(01777));
         write_file(folder_ / "sticky" / "lib" / "m.so", whole);
         return folder_ / "sticky" / "lib" / "m.so";
       },
       State::ready, ""},
  };
  for (const Case& c : cases) {
    const fs::path path = c.make();
    const ModuleFile f = check(path);
    EXPECT_EQ(f.state, c.state) << c.name << ": " << f.why;
    EXPECT_NE(f.why.find(c.says), std::string::npos) << c.name << ": " << f.why;
  }
}

TEST_F(ModuleFileTest, AFileOrFolderOfAnotherUserIsNotTaken) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const fs::path module = folder_ / "wireframe-window.so";
  write_file(module, module_bytes());
  ASSERT_EQ(::chown(module.c_str(), 65534, 65534), 0);
  ModuleFile f = check(module);
  EXPECT_EQ(f.state, State::untrusted) << f.why;
  EXPECT_NE(f.why.find("is not loaded: it belongs to user 65534, neither root nor you"),
            std::string::npos)
      << f.why;
  // The file goes back to root first, so that the folder's owner is the only thing left to refuse.
  ASSERT_EQ(::chown(module.c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
  f = check(module);
  EXPECT_EQ(f.state, State::untrusted) << f.why;
  EXPECT_NE(f.why.find("its folder " + folder_.string() + " belongs to user 65534"),
            std::string::npos)
      << f.why;
}

}  // namespace
}  // namespace wf
#endif
