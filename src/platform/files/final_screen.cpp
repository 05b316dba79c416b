// SPDX-License-Identifier: MIT
#include "platform/files/final_screen.hpp"

namespace wf {

// Each slot holds a copy of the newest frame for its moment; key_wait frames are passed on but not
// kept.
void FinalScreen::show(const Frame& frame, ShowMoment moment) {
  switch (moment) {
    case ShowMoment::line_start:
      last_line_start_ = frame;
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

// The reference points into this object, so a later show() can change the frame behind it.
const Frame& FinalScreen::screen(bool input_ended) const noexcept {
  if (input_ended && before_break_) return *before_break_;
  if (end_) return *end_;
  if (before_break_) return *before_break_;
  if (last_line_start_) return *last_line_start_;
  return blank_;
}

}  // namespace wf
