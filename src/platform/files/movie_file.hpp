// SPDX-License-Identifier: MIT
#pragma once
// An animated GIF of a run: one image per frame added, each shown for the same time, looping
// for ever. Two colours: black, and the lit colour for lit pixels; 640 × 200 or, 4:3, 640 × 480
// with the rows of the still images. The frames go to the file as they come (so a long run
// holds none of them in memory), and the file takes its name only when finish() completes it.
#include <memory>
#include <string>

#include "machine/frame.hpp"
#include "platform/files/image_file.hpp"
#include "platform/files/lit_colour.hpp"

namespace wf {

// The frame time a GIF can hold for `frame_ms`: hundredths of a second, rounded to the nearest,
// at least one.
int gif_delay_for(int frame_ms) noexcept;

class MovieFile {
 public:
  // Starts the file; throws OutputError when it cannot be made.
  MovieFile(const std::string& path, Aspect aspect, int frame_ms, LitColour lit);
  ~MovieFile();  // a movie not finished is removed
  MovieFile(const MovieFile&) = delete;
  MovieFile& operator=(const MovieFile&) = delete;

  void add(const Frame& frame);  // throws OutputError
  // Completes the file under its name; throws OutputError (also when no frame was added: the
  // file is then left out).
  void finish();

 private:
  struct Gif;
  std::unique_ptr<Gif> gif_;
  Aspect aspect_;
  int delay_;
  int frames_ = 0;
};

}  // namespace wf
