#pragma once
// What the services need from the machine's display: show the screen memory at given moments.
// Converting the 1-bit screen into window texture, terminal cells or an image happens only in
// the back ends.
#include "machine/frame.hpp"

namespace wf {

enum class ShowMoment {
  line_start,    // the line editor is about to wait for the first key of a new line (no cursor)
  key_wait,      // the line editor waits for a key; the cursor is drawn into the frame
  before_break,  // the break action is about to write its text
  end,           // the run has ended: the final screen
};

class Display {
 public:
  virtual ~Display() = default;
  virtual void show(const Frame& frame, ShowMoment moment) = 0;
};

// The three interfaces of one machine, as the program is given them.
class Speaker;
class Keyboard;
struct Machine {
  Keyboard& keyboard;
  Speaker& speaker;
  Display& display;
};

}  // namespace wf
