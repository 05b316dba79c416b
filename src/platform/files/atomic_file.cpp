// SPDX-License-Identifier: MIT
#include "platform/files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/process/write_all.hpp"

namespace wf {
namespace {

std::string temporary_name_in(const std::filesystem::path& folder, unsigned attempt) {
  // Short whatever the file's own name is, and hidden; the process number keeps two runs apart.
  std::string name =
      ".wireframe-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
  return folder.empty() ? name : (folder / name).string();
}

// Opens a new temporary file beside `path` (mode 0666 less the umask, as any new file gets);
// returns its descriptor, or -1 with errno set.
int open_temporary(const std::string& path, std::string& temp) {
  static unsigned counter = 0;
  const auto folder = std::filesystem::path(path).parent_path();
  for (int tries = 0; tries < 100; ++tries) {
    temp = temporary_name_in(folder, ++counter);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
  temp_.clear();
}

void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  AtomicFile file(path);
  file.write(bytes);
  file.commit();
}

std::optional<std::string> creation_problem(const std::string& path) {
  if (is_folder(path)) return "it is a folder";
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
