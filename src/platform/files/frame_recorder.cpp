// SPDX-License-Identifier: MIT
#include "platform/files/frame_recorder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/files/atomic_file.hpp"
#include "platform/files/movie_file.hpp"
#include "platform/keys/key_script.hpp"

namespace wf {
namespace {

constexpr std::string_view frame_list_name = "frames.txt";

bool holds_frames(const std::filesystem::path& dir, std::error_code& ec) {
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("frame-") && image_format_for(name) == ImageFormat::png) return true;
  }
  return false;
}

// The folders from the nearest one that exists down to `dir`, which are to be made.
std::vector<std::filesystem::path> folders_to_make(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  for (auto p = dir.lexically_normal(); !p.empty() && !std::filesystem::exists(p, ec);
       p = p.has_relative_path() ? p.parent_path() : std::filesystem::path()) {
    if (p.filename().empty()) continue;  // "a/b/": the same folder as "a/b"
    missing.insert(missing.begin(), p);
  }
  return missing;
}

std::string holds_frames_text(const std::filesystem::path& dir) {
  return dir.string() + " already holds frame-*.png files; remove them or choose another folder";
}

bool is_frame_name(const std::string& name) {
  if (name.size() != frame_name(1).size() || !name.starts_with("frame-") || !name.ends_with(".png"))
    return false;
  for (std::size_t i = 6; i < 12; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// The folder `p` names, however it is written: "f", "./f/", "f/.", or through a link; a part
// that does not exist yet as written.
std::filesystem::path folder_of(const std::filesystem::path& p, std::error_code& ec) {
  auto q = std::filesystem::weakly_canonical(std::filesystem::absolute(p.empty() ? "." : p, ec), ec)
               .lexically_normal();
  return q.filename().empty() ? q.parent_path() : q;
}

bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec1, ec2;
  const auto folder_a = folder_of(a, ec1);
  const auto folder_b = folder_of(b, ec2);
  return !ec1 && !ec2 && folder_a == folder_b;
}

}  // namespace

bool names_a_frame_in(const std::filesystem::path& file, const std::filesystem::path& dir) {
  return is_frame_name(file.filename().string()) && same_folder(file.parent_path(), dir);
}

std::optional<std::string> output_problem(const std::string& file,
                                          const std::optional<std::filesystem::path>& frames) {
  std::error_code ec;
  const std::filesystem::path path(file);
  if (!frames || std::filesystem::exists(*frames, ec) || path.filename().empty() ||
      !same_folder(path.parent_path(), *frames))
    return creation_problem(file);
  // Straight inside the frames folder the run will make: the name must fit where it is made.
  const auto missing = folders_to_make(*frames);
  const auto parent = missing.empty() ? frames->parent_path() : missing.front().parent_path();
  const long longest = ::pathconf(parent.empty() ? "." : parent.c_str(), _PC_NAME_MAX);
  if (path.filename().string().size() > std::size_t(longest > 0 ? longest : 255))
    return std::strerror(ENAMETOOLONG);
  return std::nullopt;
}

std::string frame_name(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", n);
  return name;
}

std::optional<std::string> frames_folder_problem(const std::filesystem::path& dir) {
  std::error_code ec;
  const auto status = std::filesystem::status(dir, ec);
  if (!std::filesystem::exists(status)) {
    // To be made: the nearest folder that exists must take the first of them, under its name.
    const auto missing = folders_to_make(dir);
    const auto first = missing.empty() ? dir : missing.front();
    if (auto problem = creation_problem(first.string()))
      return "cannot make the folder " + dir.string() + ": " + *problem;
    // Each folder to be made must have a name that fits.
    const auto parent = first.parent_path();
    const long longest = ::pathconf(parent.empty() ? "." : parent.c_str(), _PC_NAME_MAX);
    for (const auto& folder : missing)
      if (folder.filename().string().size() > std::size_t(longest > 0 ? longest : 255))
        return "cannot make the folder " + dir.string() + ": " + std::strerror(ENAMETOOLONG);
    return std::nullopt;
  }
  if (!std::filesystem::is_directory(status)) return dir.string() + " is not a folder";
  if (holds_frames(dir, ec)) return holds_frames_text(dir);
  if (ec) return "cannot read the folder " + dir.string() + ": " + ec.message();
  try {
    check_can_create((dir / frame_list_name).string());
  } catch (const OutputError& e) {
    return e.what();
  }
  return std::nullopt;
}

FrameRecorder::FrameRecorder(Display* shown_on, RecordingOptions options)
    : shown_on_(shown_on), options_(std::move(options)) {}

FrameRecorder::~FrameRecorder() {
  if (claim_ >= 0) ::close(claim_);
}

void FrameRecorder::start() {
  if (!options_.frames_dir.empty()) claim_folder();
  if (!options_.movie.empty())
    movie_ = std::make_unique<MovieFile>(options_.movie, options_.aspect, options_.frame_ms,
                                         options_.lit);
}

void FrameRecorder::claim_folder() {
  const std::filesystem::path& dir = options_.frames_dir;
  // The folders are made one by one, so that a refusal takes back the ones this run made.
  std::vector<std::filesystem::path> made;
  auto refuse = [&](const std::string& why) {
    std::error_code ec;
    for (auto it = made.rbegin(); it != made.rend(); ++it) std::filesystem::remove(*it, ec);
    throw OutputError("cannot make the folder " + dir.string() + ": " + why);
  };
  for (const auto& folder : folders_to_make(dir)) {
    if (::mkdir(folder.c_str(), 0777) == 0)
      made.push_back(folder);
    else if (errno != EEXIST)
      refuse(std::strerror(errno));
  }
  // The folder is the run's while it holds the lock on it, and only a folder without frames is
  // taken: runs started on one folder at once cannot both pass and then write over each
  // other's frames. The lock goes with the process, however it ends.
  claim_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (claim_ < 0) refuse(errno == ENOTDIR ? "it is not a folder" : std::strerror(errno));
  // A folder that another run has come to hold is that run's: refused, it is left to it, even
  // where this run made it.
  if (::flock(claim_, LOCK_EX | LOCK_NB) != 0)
    throw OutputError("--frames: " + dir.string() + " is being recorded into by another run");
  std::error_code ec;
  if (holds_frames(dir, ec)) throw OutputError("--frames: " + holds_frames_text(dir));
}

void FrameRecorder::key_typed(KeyPair key) {
  if (options_.frames_dir.empty()) return;           // only frames.txt needs them
  last_key_ = key_script_text(key).value_or("{?}");  // a key no script types shows as {?}
  line_keys_ += last_key_;
}

void FrameRecorder::record(const Frame& frame) {
  // The line typed before this frame: its keys without the one that ended it.
  std::string line = frames_ == 0 ? std::string() : std::move(line_keys_);
  line.resize(line.size() - std::min(line.size(), last_key_.size()));
  line_keys_.clear();
  last_key_.clear();

  if (!failure_.empty() || (options_.frames_dir.empty() && !movie_)) return;
  if (!options_.frames_dir.empty() && frames_ == options_.frame_limit) {
    failure_ = "--frames: the run reached " + std::to_string(options_.frame_limit) +
               " frames, the most that six-digit names can number; it ends here";
    return;
  }
  try {
    if (!options_.frames_dir.empty()) {
      const std::string name = frame_name(frames_ + 1);
      write_image(frame, (options_.frames_dir / name).string(), options_.aspect);
      frame_list_ += name + '\t' + line + '\n';
    }
    ++frames_;
    if (movie_) movie_->add(frame);
  } catch (const OutputError& e) {
    failure_ = e.what();
  }
}

void FrameRecorder::show(const Frame& frame, ShowMoment moment) {
  if (moment == ShowMoment::line_start) record(frame);
  if (shown_on_) shown_on_->show(frame, moment);
}

std::vector<std::string> FrameRecorder::finish() {
  std::vector<std::string> problems;
  if (!failure_.empty()) problems.push_back(failure_);
  if (!options_.frames_dir.empty()) {
    try {
      write_file_atomically(
          (options_.frames_dir / frame_list_name).string(),
          {reinterpret_cast<const std::uint8_t*>(frame_list_.data()), frame_list_.size()});
    } catch (const OutputError& e) {
      problems.push_back(e.what());
    }
  }
  if (movie_) {
    try {
      movie_->finish();
    } catch (const OutputError& e) {
      problems.push_back(e.what());
    }
    movie_.reset();
  }
  return problems;
}

std::optional<KeyEvent> RecordingKeyboard::watch(int ms) {
  if (!recorder_.failure().empty()) return KeyEvent{KeyEvent::Kind::ended, {}};
  return keys_.watch(ms);
}

KeyEvent RecordingKeyboard::wait_key() {
  if (!recorder_.failure().empty()) return {KeyEvent::Kind::ended, {}};
  KeyEvent event = keys_.wait_key();
  if (event.kind == KeyEvent::Kind::key) recorder_.key_typed(event.key);
  return event;
}

}  // namespace wf
