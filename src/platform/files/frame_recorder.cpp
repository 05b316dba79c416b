// SPDX-License-Identifier: MIT
#include "platform/files/frame_recorder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/files/atomic_file.hpp"
#include "platform/files/movie_file.hpp"
#include "platform/keys/key_script.hpp"
#include "platform/process/write_all.hpp"

namespace wf {
namespace {

constexpr std::string_view frame_list_name = "frames.txt";

bool is_frame_name(const std::string& name) {
  if (name.size() != frame_name(1).size() || !name.starts_with("frame-") || !name.ends_with(".png"))
    return false;
  for (std::size_t i = 6; i < 12; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

bool is_frame_file(const std::string& name) {
  return name.starts_with("frame-") && image_format_for(name) == ImageFormat::png;
}

bool holds_frames(const std::filesystem::path& dir, std::error_code& ec) {
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (is_frame_file(it->path().filename().string())) return true;
  return false;
}

// The number of frames in `dir` when they are exactly those that its frames.txt lists, whole
// lines naming frame-000001.png on in order, as a run leaves them (one that was killed too);
// nullopt otherwise.
std::optional<int> listed_frames(const std::filesystem::path& dir) {
  std::ifstream list(dir / frame_list_name, std::ios::binary);
  if (!list) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>()};
  if (!text.empty() && text.back() != '\n') return std::nullopt;  // a line cut short
  int listed = 0;
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    const std::string name = frame_name(listed + 1);
    if (text.compare(at, name.size() + 1, name + '\t') != 0) return std::nullopt;
    ++listed;
  }
  std::error_code ec;
  int found = 0;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_frame_file(name)) continue;
    if (!is_frame_name(name) || std::stoi(name.substr(6, 6)) > listed) return std::nullopt;
    ++found;
  }
  if (ec || found != listed) return std::nullopt;
  return listed;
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

// Why a folder holding frames is refused, and how to go on: an earlier run's frames, listed
// whole in its frames.txt (a run that was killed leaves them so too), are kept for the user to
// move away; frames that no whole list accounts for are named as such.
std::string holds_frames_text(const std::filesystem::path& dir) {
  const std::string holds = dir.string() + " already holds frame-*.png files";
  if (const auto listed = listed_frames(dir))
    return holds + ": the " + std::to_string(*listed) + " of an earlier run, listed in its " +
           std::string(frame_list_name) + "; move them away or choose another folder";
  return holds + " that its " + std::string(frame_list_name) +
         " does not list whole; remove them (and the list) or choose another folder";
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

namespace {

// frames_folder_problem, once more (`again`) where another run made a folder meanwhile.
std::optional<std::string> folder_problem(const std::filesystem::path& dir, bool again) {
  std::error_code ec;
  const auto status = std::filesystem::status(dir, ec);
  if (!std::filesystem::exists(status)) {
    // To be made: the nearest folder that exists must take the first of them, under its name.
    const auto missing = folders_to_make(dir);
    const auto first = missing.empty() ? dir : missing.front();
    if (auto problem = creation_problem(first.string())) {
      // Runs started at once on one new folder: one that another run has made since it was
      // looked at is checked as the folder it now is (the run that holds it refuses the others
      // when they start recording).
      if (again && std::filesystem::exists(first, ec)) return folder_problem(dir, false);
      return "cannot make the folder " + dir.string() + ": " + *problem;
    }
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

}  // namespace

std::optional<std::string> frames_folder_problem(const std::filesystem::path& dir) {
  return folder_problem(dir, true);
}

FrameRecorder::FrameRecorder(Display* shown_on, RecordingOptions options)
    : shown_on_(shown_on), options_(std::move(options)) {}

FrameRecorder::~FrameRecorder() {
  if (list_ >= 0) ::close(list_);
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
  // An empty frames.txt, in place of any there: the list grows frame by frame from here.
  try {
    list_ =
        write_file_in(claim_, std::string(frame_list_name), {}, (dir / frame_list_name).string());
  } catch (const OutputError&) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) std::filesystem::remove(*it, ec);
    throw;
  }
  png_ = std::make_unique<PngEncoder>();
}

// The frame's image, then its line in frames.txt; where the line cannot be added, the list is
// cut back and the image taken away, so that the folder holds exactly the frames listed.
void FrameRecorder::add_frame(const Frame& frame, const std::string& line) {
  const std::string name = frame_name(frames_ + 1);
  const auto& dir = options_.frames_dir;
  ::close(write_file_in(claim_, name, png_->encode(frame, options_.aspect), (dir / name).string()));
  const std::string entry = name + '\t' + line + '\n';
  if (const int error =
          write_all(list_, {reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size()})) {
    static_cast<void>(::ftruncate(list_, list_size_));
    ::unlinkat(claim_, name.c_str(), 0);
    throw OutputError((dir / frame_list_name).string(), std::strerror(error));
  }
  list_size_ += off_t(entry.size());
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
    if (!options_.frames_dir.empty()) add_frame(frame, line);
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
