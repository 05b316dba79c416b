/*
 * Keeps copies of the latest frames by moment, so that final_screen() can pick one after the run.
 * Every frame then goes on to the shown display, if any.
 */
#include "platform/frame_recorder.hpp"

#include <cstdio>

#include "platform/image_file.hpp"

namespace wf {

FrameRecorder::FrameRecorder(Display* shown_on, std::filesystem::path frames_dir)
    : shown_on_(shown_on), frames_dir_(std::move(frames_dir)) {}

void FrameRecorder::show(const Frame& frame, ShowMoment moment) {
  switch (moment) {
    case ShowMoment::line_start:
      last_line_start_ = frame;
      if (!frames_dir_.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", frames_written_ + 1);
        write_image(frame, (frames_dir_ / name).string());
        // Counted only once the write has succeeded; the first image is frame-00001.png.
        ++frames_written_;
      }
      break;
    case ShowMoment::before_break:
      before_break_ = frame;
      break;
    case ShowMoment::end:
      end_ = frame;
      break;
    case ShowMoment::key_wait:
      break;
  }
  if (shown_on_) shown_on_->show(frame, moment);
}

const Frame& FrameRecorder::final_screen(bool input_ended) const noexcept {
  // Without a frame from before the break, an ended input falls through to the same order as any
  // other run.
  if (input_ended && before_break_) return *before_break_;
  if (end_) return *end_;
  if (before_break_) return *before_break_;
  if (last_line_start_) return *last_line_start_;
  return blank_;
}

}  // namespace wf
