// SPDX-License-Identifier: MIT
#pragma once
// What the services need from the machine's display: show the screen memory at given moments.
// Converting the 1-bit screen into window texture, terminal cells or an image happens only in
// the back ends.
#include <algorithm>

#include "machine/frame.hpp"

namespace wf {

enum class ShowMoment {
  line_start,    // the line editor is about to wait for the first key of a new line (no cursor)
  key_wait,      // the line editor waits for a key; the cursor is drawn into the frame
  before_break,  // the break action is about to write its text
  end,           // the run has ended: the final screen
};

// The pixels that the line editor's waiting cursor inverts in the frames of `key_wait`: a
// rectangle of the 640 × 200 screen, x and w whole bytes (empty when no cursor is drawn).
struct CursorMark {
  int x = 0, y = 0, w = 0, h = 0;
  friend constexpr bool operator==(CursorMark, CursorMark) = default;
};

// Inverts the mark's pixels in a frame (the part on the screen): the cursor drawn, or taken out
// of a frame that has it.
inline void invert_cursor(Frame& frame, const CursorMark& mark) noexcept {
  for (int y = std::max(mark.y, 0); y < std::min(mark.y + mark.h, screen_height); ++y)
    for (int x = std::max(mark.x, 0); x < std::min(mark.x + mark.w, screen_width); x += 8)
      frame[row_offset(y) + std::size_t(x >> 3)] ^= 0xFF;
}

class Display {
 public:
  virtual ~Display() = default;
  virtual void show(const Frame& frame, ShowMoment moment) = 0;
  // Called before each show of `key_wait` with where its cursor is, for a display that keeps a
  // picture without the cursor (a window's screenshot). Others need not care.
  virtual void mark_cursor(const CursorMark&) {}
};

}  // namespace wf
