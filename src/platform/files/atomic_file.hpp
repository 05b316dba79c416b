// SPDX-License-Identifier: MIT
#pragma once
// Files written whole or not at all: the bytes go to a temporary file in the same folder, which
// takes the file's name only once everything is written and closed. A file that cannot be
// finished is removed, so a failed write never leaves an empty or cut-off file under the name
// asked for, nor replaces the file that was there. (A crash of the machine itself is not
// covered: the data is not forced to the disk before the rename.)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace wf {

// An output that could not be written; what() reads "cannot write NAME: REASON".
class OutputError : public std::runtime_error {
 public:
  OutputError(const std::string& path, const std::string& reason);
  explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

class AtomicFile {
 public:
  // Creates the temporary file beside `path`; throws OutputError when it cannot be made.
  explicit AtomicFile(std::string path);
  ~AtomicFile();  // removes the temporary file unless commit() finished
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::span<const std::uint8_t> bytes);  // throws OutputError
  // Closes the temporary file and renames it to `path`; throws OutputError (the temporary file
  // is then removed).
  void commit();
  // Closes the temporary file and gives it the first of the names `name(1)`, `name(2)`, ...
  // that no file holds (never replacing one, however many runs save at once); returns that
  // name. Throws OutputError (the temporary file is then removed).
  std::string commit_as_new(const std::function<std::string(int)>& name);

  const std::string& path() const noexcept { return path_; }

 private:
  [[noreturn]] void fail(int error);

  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes);

// The same inside a folder held open as `folder` (a descriptor), with no walk of its path nor
// any look at the name first: the bytes go to a new file without a name in that folder (or,
// where the file system makes none, one under a hidden random name), which takes `name` only
// once written, in place of any entry of that name (a link planted there is replaced, never
// followed). Returns the file, still open for writing at its end. Throws OutputError naming
// `shown`, and then leaves nothing behind.
int write_file_in(int folder, const std::string& name, std::span<const std::uint8_t> bytes,
                  const std::string& shown);

// Makes sure a file of that name can be created now: its folder exists and takes a new file,
// and the name is not a folder's. Throws OutputError with the reason. Nothing is left behind.
void check_can_create(const std::string& path);
// The same check: why such a file cannot be created now (nullopt when it can).
std::optional<std::string> creation_problem(const std::string& path);

}  // namespace wf
