// SPDX-License-Identifier: MIT
#pragma once
// A display that keeps the screens a run leaves behind, for the images and the text read-back
// taken when it is over, and passes every frame on to the display that shows the run, if any.
#include <optional>

#include "machine/display.hpp"

namespace wf {

class FinalScreen final : public Display {
 public:
  explicit FinalScreen(Display* shown_on) : shown_on_(shown_on) {}

  void show(const Frame& frame, ShowMoment moment) override;
  void mark_cursor(const CursorMark& mark) override {
    if (shown_on_) shown_on_->mark_cursor(mark);
  }

  // The screen to keep when the run is over. When the input ran out, the run ends as if the break
  // key had been pressed then, but its picture is the one from before the break text. A run that
  // showed nothing yet gives a blank screen.
  const Frame& screen(bool input_ended) const noexcept;

 private:
  Display* shown_on_;
  Frame blank_{};
  std::optional<Frame> before_break_;
  std::optional<Frame> end_;
  std::optional<Frame> last_line_start_;
};

}  // namespace wf
