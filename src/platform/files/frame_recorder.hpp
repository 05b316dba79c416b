// SPDX-License-Identifier: MIT
#pragma once
// A display that records the frames of a run: each time a new line is about to be typed, one
// numbered image in a folder (with a list of them, frames.txt) and one image of an animated GIF.
// It passes every frame on to the next display (the one that keeps the final screen), if any.
//
// A recording that cannot be written stops: the recorder keeps the reason, and its keyboard
// (RecordingKeyboard) ends the input at the next key read, so the run ends and the outputs that
// can still be written are.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/display.hpp"
#include "machine/keyboard.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/lit_colour.hpp"

namespace wf {

class MovieFile;

struct RecordingOptions {
  std::filesystem::path frames_dir;  // empty: no numbered images
  std::string movie;                 // empty: no animated GIF
  Aspect aspect = Aspect::raw;
  int frame_ms = 500;
  LitColour lit{};
  int frame_limit = 999'999;  // frames are numbered with six digits, so that their names sort
};

// The name of frame n (from 1): "frame-000001.png".
std::string frame_name(int n);

// Why a frames folder cannot be used, checked before anything is made: the name is not a
// folder's, the folder already holds frame-*.png files, or it exists and takes no new file.
// nullopt when it can be used (a folder that does not exist yet is made by start()).
std::optional<std::string> frames_folder_problem(const std::filesystem::path& dir);

// Whether `file` is the name of a frame (frame-NNNNNN.png) in the frames folder `dir`.
bool names_a_frame_in(const std::filesystem::path& file, const std::filesystem::path& dir);

// Why the output `file` of a run recording into `frames` cannot be created, checked as it will
// be once the run has made the frames folder: a file straight inside a folder still to be made
// needs only a name that fits; any other as creation_problem says now. nullopt when it can.
std::optional<std::string> output_problem(const std::string& file,
                                          const std::optional<std::filesystem::path>& frames);

class FrameRecorder final : public Display {
 public:
  FrameRecorder(Display* shown_on, RecordingOptions options);
  ~FrameRecorder() override;

  // Makes and claims the frames folder (another run recording into it, or frames found there
  // by then, refuse it) and starts the movie file; throws OutputError, and then leaves no folder
  // it made, but one that another run has come to hold. Call it once, after every check of the
  // run has passed and before the run.
  void start();

  void show(const Frame& frame, ShowMoment moment) override;
  void mark_cursor(const CursorMark& mark) override {
    if (shown_on_) shown_on_->mark_cursor(mark);
  }

  // A key handed to the program (by RecordingKeyboard): the keys of each line go into frames.txt.
  void key_typed(KeyPair key);

  // Completes the movie (frames.txt is kept current frame by frame, so that a run that is killed
  // leaves a list of every frame it left). Call it once after the run. Returns what could not be
  // written, one line each ("cannot write NAME: REASON"), the failure during the run first.
  std::vector<std::string> finish();

  // Why the recording stopped during the run ("cannot write ...: ..."); empty while it goes on.
  const std::string& failure() const noexcept { return failure_; }

 private:
  void record(const Frame& frame);
  void claim_folder();
  void add_frame(const Frame& frame, const std::string& line);

  Display* shown_on_;
  RecordingOptions options_;
  int claim_ = -1;  // the frames folder, locked for this run; its files are made through it
  int list_ = -1;   // frames.txt, one line added after each frame
  off_t list_size_ = 0;
  std::unique_ptr<PngEncoder> png_;
  std::unique_ptr<MovieFile> movie_;
  int frames_ = 0;
  std::string line_keys_;  // the keys typed since the last new line, in key-script notation
  std::string last_key_;   // the last of them (the one that ended the line)
  std::string failure_;
};

// The keyboard of a recorded run: hands the recorder each key, and ends the input once the
// recording has failed.
class RecordingKeyboard final : public Keyboard {
 public:
  RecordingKeyboard(Keyboard& keys, FrameRecorder& recorder) : keys_(keys), recorder_(recorder) {}
  KeyEvent wait_key() override;
  std::optional<KeyEvent> watch(int ms) override;

 private:
  Keyboard& keys_;
  FrameRecorder& recorder_;
};

}  // namespace wf
