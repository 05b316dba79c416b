#pragma once
// A display that keeps the frames a run leaves behind, for the images and the text read-back
// taken at the end, and writes one numbered image each time a new line is about to be typed.
// It passes every frame on to the display that shows the run, if there is one.
#include <filesystem>
#include <optional>

#include "machine/display.hpp"

namespace wf {

class FrameRecorder final : public Display {
 public:
  // `frames_dir` empty: no numbered images. Throws std::runtime_error when an image cannot be
  // written.
  FrameRecorder(Display* shown_on, std::filesystem::path frames_dir);

  void show(const Frame& frame, ShowMoment moment) override;

  // The screen to keep when the run is over. When the input ran out, the run ends as if the break
  // key had been pressed then, but its picture is the one from before the break text. A run that
  // showed nothing yet gives a blank screen.
  const Frame& final_screen(bool input_ended) const noexcept;

  int frames_written() const noexcept { return frames_written_; }

 private:
  Display* shown_on_;
  std::filesystem::path frames_dir_;
  int frames_written_ = 0;
  Frame blank_{};
  std::optional<Frame> before_break_;
  std::optional<Frame> end_;
  std::optional<Frame> last_line_start_;
};

}  // namespace wf
