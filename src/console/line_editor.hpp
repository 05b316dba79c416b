// SPDX-License-Identifier: MIT
#pragma once
// Keyboard input: reading a key, with the break flag, and editing one line with the editing
// keys, the echo written through the text output.
#include "console/console_context.hpp"
#include "console/edit_line.hpp"
#include "console/text_output.hpp"
#include "console/tones.hpp"
#include "machine/display.hpp"
#include "machine/keyboard.hpp"

namespace wf {

class LineEditor {
 public:
  LineEditor(ConsoleContext& context, TextOutput& output, Tones& tones) noexcept
      : context_(context), output_(output), tones_(tones) {}

  // Code 3 for the break flag (clearing it), for the break key and for the end of the input;
  // otherwise the key pair, code 0 for an extended key.
  KeyPair read_key();
  // Edits one line from the cursor until Enter. Code 3 hands over to the break action, which
  // ends the run and does not come back.
  TypedLine edit_line();

 private:
  // Returns the pixels it inverted, for the display's cursor mark.
  CursorMark toggle_cursor(const EditLine& edit);

  ConsoleContext& context_;
  TextOutput& output_;
  Tones& tones_;
};

}  // namespace wf
