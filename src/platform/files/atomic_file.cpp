// SPDX-License-Identifier: MIT
#include "platform/files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/process/write_all.hpp"

namespace wf {
namespace {

// Twelve letters and digits drawn at random: a name nobody can tell in advance, so that no
// entry planted in the folder is ever met but by chance (and then another name is drawn).
std::string random_letters() {
  static constexpr char letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[12];
  // getentropy, which the C libraries of the native build and of the web build both have.
  const std::size_t got = ::getentropy(bytes, sizeof bytes) == 0 ? sizeof bytes : 0;
  // Without the system's randomness (it does not fail on any kernel that has the call) a
  // generator seeded by the process and the clock stands in; the exclusive create still keeps
  // every file apart.
  static std::uint64_t state = std::uint64_t(::getpid()) << 32 ^ std::uint64_t(::time(nullptr));
  std::string name;
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    if (i >= got) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      bytes[i] = static_cast<unsigned char>(state >> 56);
    }
    name += letters[bytes[i] % (sizeof letters - 1)];
  }
  return name;
}

// Short whatever the file's own name is, and hidden.
std::string temporary_name_in(const std::filesystem::path& folder) {
  const std::string name = ".wireframe-" + random_letters() + ".tmp";
  return folder.empty() ? name : (folder / name).string();
}

// Opens a new temporary file beside `path` (mode 0666 less the umask, as any new file gets);
// returns its descriptor, or -1 with errno set.
int open_temporary(const std::string& path, std::string& temp) {
  const auto folder = std::filesystem::path(path).parent_path();
  for (int tries = 0; tries < 100; ++tries) {
    temp = temporary_name_in(folder);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Why the rename that finishes a file would fail where creating its temporary file did not:
// a name longer than the folder takes, or, in a folder where only owners may remove entries
// (the sticky bit, as in /tmp), a name held by another user's file.
std::optional<std::string> name_problem(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (p.filename().string().size() > std::size_t(longest > 0 ? longest : 255))
    return std::strerror(ENAMETOOLONG);
  struct stat dir {
  }, held{};
  if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) &&
      ::lstat(path.c_str(), &held) == 0 && ::geteuid() != 0 && held.st_uid != ::geteuid() &&
      dir.st_uid != ::geteuid())
    return "the name is held by another user's file in a folder where only owners may replace "
           "their files";
  return std::nullopt;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A new file in the folder `folder` under a hidden random name, which is kept in `temp`; -1
// with errno set when none can be made.
int open_temporary_in(int folder, std::string& temp) {
  for (int tries = 0; tries < 100; ++tries) {
    temp = temporary_name_in({});
    const int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the open file without a name `fd` the name `name` in `folder`, replacing an entry of
// that name: 0, or the reason. A link takes only a free name, so one that is taken is reached
// through a hidden name renamed over it.
int name_unnamed_file(int fd, int folder, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != EEXIST) return errno;
  for (int tries = 0; tries < 100; ++tries) {
    const std::string temp = temporary_name_in({});
    if (::linkat(AT_FDCWD, self.c_str(), folder, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) == 0) return 0;
    const int error = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    return error;
  }
  return EEXIST;
}

}  // namespace

OutputError::OutputError(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write " + path + ": " + reason) {}

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  if (is_folder(path_)) throw OutputError(path_, "it is a folder");
  fd_ = open_temporary(path_, temp_);
  if (fd_ < 0) throw OutputError(path_, std::strerror(errno));
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::fail(int error) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  temp_.clear();
  throw OutputError(path_, std::strerror(error));
}

void AtomicFile::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) throw OutputError(path_, "the file was already finished");
  if (int error = write_all(fd_, bytes)) fail(error);
}

void AtomicFile::commit() {
  if (fd_ < 0) throw OutputError(path_, "the file was already finished");
  // A file replaced keeps who may read it: a screenshot kept private stays private.
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd_, old.st_mode & 07777) != 0)
    fail(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
  temp_.clear();
}

std::string AtomicFile::commit_as_new(const std::function<std::string(int)>& name) {
  if (fd_ < 0) throw OutputError(path_, "the file was already finished");
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  for (int n = 1; n <= 1000; ++n) {
    path_ = name(n);
    // A link takes the name only while it is free; where links cannot be made, the name is
    // taken by an exclusive create and the finished file renamed over that.
    int error = ::link(temp_.c_str(), path_.c_str()) == 0 ? 0 : errno;
    if (error == EPERM || error == ENOTSUP || error == EXDEV) {
      const int held = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      error = held >= 0 ? 0 : errno;
      if (held >= 0) {
        ::close(held);
        if (::rename(temp_.c_str(), path_.c_str()) != 0) {
          const int failed = errno;
          ::unlink(path_.c_str());  // the empty file that held the name goes too
          fail(failed);
        }
        temp_.clear();
        return path_;
      }
    }
    if (error == EEXIST) continue;
    if (error != 0) fail(error);
    ::unlink(temp_.c_str());
    temp_.clear();
    return path_;
  }
  fail(EEXIST);
}

void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  AtomicFile file(path);
  file.write(bytes);
  file.commit();
}

int write_file_in(int folder, const std::string& name, std::span<const std::uint8_t> bytes,
                  const std::string& shown) {
  auto refuse = [&](int fd, int error, const std::string& temp) -> int {
    ::close(fd);
    if (!temp.empty()) ::unlinkat(folder, temp.c_str(), 0);
    throw OutputError(shown, std::strerror(error));
  };
#if defined(O_TMPFILE)
  // Where the file system makes files without a name, and /proc shows them to link.
  const int unnamed = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0) {
    if (const int error = write_all(unnamed, bytes)) refuse(unnamed, error, {});
    const int error = name_unnamed_file(unnamed, folder, name);
    if (error == 0) return unnamed;
    if (error != ENOENT && error != EPERM) refuse(unnamed, error, {});
    ::close(unnamed);  // no /proc here: the file goes with its descriptor
  }
  // Otherwise a hidden name, whose creation says why where no file can be made at all.
#endif
  std::string temp;
  const int fd = open_temporary_in(folder, temp);
  if (fd < 0) throw OutputError(shown, std::strerror(errno));
  if (const int error = write_all(fd, bytes)) refuse(fd, error, temp);
  if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) refuse(fd, errno, temp);
  return fd;
}

std::optional<std::string> creation_problem(const std::string& path) {
  if (is_folder(path)) return "it is a folder";
  if (auto problem = name_problem(path)) return problem;
  std::string temp;
  const int fd = open_temporary(path, temp);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(temp.c_str());
  return std::nullopt;
}

void check_can_create(const std::string& path) {
  if (auto problem = creation_problem(path)) throw OutputError(path, *problem);
}

}  // namespace wf
