// SPDX-License-Identifier: MIT
#include "platform/window/sdl/window_key_text.hpp"

#include <iterator>

namespace wf {

// Words the title messages for the colour and sound keys; a colour index past the three names is
// shown as a number counted from one, index 3 as 4.
std::string colour_said(std::size_t colour) {
  static constexpr const char* names[] = {"white", "green", "amber"};
  return std::string("colour: ") +
         (colour < std::size(names) ? std::string(names[colour]) : std::to_string(colour + 1)) +
         " (Alt+C for the next)";
}

std::string sound_said(bool has_speaker, bool on) {
  if (!has_speaker) return "no sound in this run";
  return on ? "sound on (Alt+M for off)" : "sound off (Alt+M for on)";
}

}  // namespace wf
