// SPDX-License-Identifier: MIT
#include "platform/keys/key_script_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/process/run_signals.hpp"

namespace wf {
namespace {

constexpr std::size_t piece_size = std::size_t{1} << 16;
// The most that waits from a pipe, checked and not yet decoded: a pipe is read no further
// while this much waits, so that its writer waits and memory stays flat however long the
// script (as it does for a file, read a piece at a time).
constexpr std::size_t most_waiting = 4 * piece_size;

std::string shown_name(const std::string& name) {
  return name == "-" ? std::string("- (standard input)") : name;
}

std::string read_problem(const std::string& name, const std::string& reason) {
  return "cannot read the key script " + shown_name(name) + ": " + reason;
}

[[noreturn]] void refuse(const std::string& name, const std::string& reason) {
  throw KeyScriptError(read_problem(name, reason));
}

// A wait to open the script cut short by a signal of the run.
enum class Opening { opened, ending, broken };

// An ending signal wins over a break. `opened` here means only that neither was found, and the
// caller then tries the open again.
Opening signal_while_opening() {
  if (run_signals::ending_signal() != 0) return Opening::ending;
  if (run_signals::take_break()) return Opening::broken;
  return Opening::opened;
}

bool readable_now(int fd) {
  pollfd p{fd, POLLIN, 0};
  // The zero timeout makes this a test that does not wait. A closed pipe also counts as readable,
  // which lets read() report the end.
  return ::poll(&p, 1, 0) > 0;
}

}  // namespace

// With both ends already marked as reached, next() hands out these keys and then reports the end
// without reading anything.
KeyScriptSource::KeyScriptSource(std::vector<ScriptKey> keys)
    : source_ended_(true), typed_out_(true), keys_(keys.begin(), keys.end()) {}

// Two readers get the same limit: checker_ runs ahead to find errors and its keys are dropped,
// while typist_ later decodes the same text into the keys that are typed.
KeyScriptSource::KeyScriptSource(std::string name, int fd, bool owned, bool file, std::size_t limit)
    : name_(std::move(name)),
      fd_(fd),
      owned_(owned),
      file_(file),
      checker_(limit),
      typist_(limit) {}

KeyScriptSource::~KeyScriptSource() {
  // Standard input is not owned and stays open.
  if (owned_) ::close(fd_);
}

// A regular file is checked to its end before the source is returned; from anything else only what
// has arrived is checked. Returns null when an ending signal cuts the wait short.
std::unique_ptr<KeyScriptSource> KeyScriptSource::open(const std::string& name, bool stdin_closed,
                                                       std::size_t limit) {
  int fd = 0;
  if (name == "-") {
    if (stdin_closed) refuse(name, "standard input is closed");
    const int flags = ::fcntl(0, F_GETFL);
    // fcntl() fails when descriptor 0 is not open, so this is found before the first read.
    if (flags < 0) refuse(name, std::strerror(errno));
    if ((flags & O_ACCMODE) == O_WRONLY) refuse(name, "standard input is open for writing only");
  } else {
    // Opening a FIFO waits for its writer; a signal of the run ends that wait.
    while ((fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0) {
      if (errno != EINTR) refuse(name, std::strerror(errno));
      switch (signal_while_opening()) {
        case Opening::ending:
          return nullptr;
        case Opening::broken:
          // A break during the wait becomes a script of a single break key.
          return std::make_unique<KeyScriptSource>(std::vector<ScriptKey>{{true, {}}});
        case Opening::opened:
          break;
      }
    }
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, since close() may change errno.
    const int error = errno;
    if (fd != 0) ::close(fd);
    refuse(name, std::strerror(error));
  }
  // Opening a directory for reading succeeds, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) {
    if (fd != 0) ::close(fd);
    refuse(name, std::strerror(EISDIR));
  }
  // From here the source holds the descriptor: if a check below throws, its destructor closes the
  // one it owns.
  std::unique_ptr<KeyScriptSource> source(
      new KeyScriptSource(name, fd, fd != 0, S_ISREG(st.st_mode), limit));
  if (source->file_)
    source->check_file();
  else
    source->take_in_arrived(true);
  return source;
}

void KeyScriptSource::cannot_read(const std::string& reason) const { refuse(name_, reason); }

void KeyScriptSource::cannot_type(const KeyScriptError& e) const {
  throw KeyScriptError(key_script_problem(shown_name(name_), e));
}

// A non-empty problem_ is what marks the script as stopped, so `why` must not be empty. Keys
// decoded but not yet typed are dropped.
void KeyScriptSource::stop(const std::string& why) {
  problem_ = why;
  keys_.clear();
}

void KeyScriptSource::check_file() {
  std::array<char, piece_size> piece;
  long long at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_, piece.data(), piece.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) cannot_read(std::strerror(errno));
    try {
      if (n == 0) {
        checker_.finish();
        break;
      }
      checker_.feed({piece.data(), std::size_t(n)});
      checker_.take_keys();
    } catch (const KeyScriptError& e) {
      cannot_type(e);
    }
    at += n;
  }
  file_end_ = at;
  source_ended_ = true;
}

// Reads what a pipe holds now, checking each piece as it arrives. Before the run a problem
// refuses the script (throws); during the run it ends the script there.
void KeyScriptSource::take_in_arrived(bool before_run) {
  std::array<char, piece_size> piece;
  while (!source_ended_ && problem_.empty() && arrived_.size() - arrived_at_ < most_waiting &&
         readable_now(fd_)) {
    const ssize_t n = ::read(fd_, piece.data(), piece.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    try {
      if (n < 0) {
        if (before_run) cannot_read(std::strerror(errno));
        stop(read_problem(name_, std::strerror(errno)));
        return;
      }
      if (n == 0) {
        checker_.finish();
        source_ended_ = true;
        return;
      }
      checker_.feed({piece.data(), std::size_t(n)});
      checker_.take_keys();
    } catch (const KeyScriptError& e) {
      if (before_run) cannot_type(e);
      stop(key_script_problem(shown_name(name_), e));
      return;
    }
    // Only what has not been decoded is kept.
    if (arrived_at_ > 0 && arrived_at_ * 2 >= arrived_.size()) {
      arrived_.erase(0, arrived_at_);
      arrived_at_ = 0;
    }
    arrived_.append(piece.data(), std::size_t(n));
  }
}

// Decodes the next piece of checked text into keys; false when none is there yet.
bool KeyScriptSource::decode_more() {
  if (typed_out_) return false;
  try {
    if (file_) {
      // Only the length that was checked is typed: what is written to the file since is not.
      std::array<char, piece_size> piece;
      const auto wanted = std::size_t(std::min<long long>(piece_size, file_end_ - file_at_));
      ssize_t n = 0;
      while (wanted > 0 && (n = ::pread(fd_, piece.data(), wanted, file_at_)) < 0 &&
             errno == EINTR) {
      }
      if (n < 0) {
        stop(read_problem(name_, std::strerror(errno)));
        return false;
      }
      if (n > 0) {
        typist_.feed({piece.data(), std::size_t(n)});
        file_at_ += n;
      }
      auto keys = n > 0 ? typist_.take_keys() : typist_.finish();
      typed_out_ = n == 0;
      keys_.insert(keys_.end(), keys.begin(), keys.end());
      return true;
    }
    if (arrived_at_ < arrived_.size()) {
      const std::size_t n = std::min(piece_size, arrived_.size() - arrived_at_);
      typist_.feed({arrived_.data() + arrived_at_, n});
      arrived_at_ += n;
      auto keys = typist_.take_keys();
      keys_.insert(keys_.end(), keys.begin(), keys.end());
      return true;
    }
    if (!source_ended_) return false;
    auto keys = typist_.finish();
    keys_.insert(keys_.end(), keys.begin(), keys.end());
    typed_out_ = true;
    return true;
  } catch (const KeyScriptError& e) {
    // Text that was checked as it came cannot fail here but by changing since (a file
    // written to while it is typed).
    stop(key_script_problem(shown_name(name_), e));
    return false;
  }
}

// Takes in what a pipe has sent, then decodes until there is a key or nothing more to decode.
// `waiting` means that the text has not ended but no key is ready, so the caller has to ask again
// later.
KeyScriptSource::State KeyScriptSource::next() {
  if (problem_.empty() && fd_ >= 0 && !file_) take_in_arrived(false);
  while (problem_.empty() && keys_.empty() && decode_more()) {
  }
  if (!problem_.empty()) return State::ended;
  if (!keys_.empty()) return State::key;
  return typed_out_ ? State::ended : State::waiting;
}

// Call only after next() has returned State::key: front() needs a key in the queue.
ScriptKey KeyScriptSource::take() {
  ScriptKey key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace wf
