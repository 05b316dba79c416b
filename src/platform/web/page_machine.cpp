// SPDX-License-Identifier: MIT
#include "platform/web/page_machine.hpp"

#include "platform/web/page_host.hpp"

namespace wf {

KeyEvent page_key::decode(int event) noexcept {
  switch (event >> 16) {
    case key:
      // The casts keep the low eight bits of each shift: 0x611E gives kind 0, code 0x61 and scan
      // 0x1E.
      return {KeyEvent::Kind::key, {std::uint8_t(event >> 8), std::uint8_t(event)}};
    case break_key:
      return {KeyEvent::Kind::break_key, {}};
    default:
      return {KeyEvent::Kind::ended, {}};
  }
}

KeyEvent PageKeyboard::wait_key() { return page_key::decode(wf_web_next_key()); }

std::optional<KeyEvent> PageKeyboard::watch(int ms) {
  const int event = wf_web_watch(ms);
  // Tested before decoding: -1 >> 16 is still -1, which decode would take for the end of the
  // input.
  if (event < 0) return std::nullopt;
  return page_key::decode(event);
}

void PageSpeaker::start_tone(unsigned frequency_hz, unsigned ticks) {
  wf_web_start_tone(frequency_hz, ticks);
}
int PageSpeaker::tone_ms_left() { return wf_web_tone_ms_left(); }
void PageSpeaker::silence() { wf_web_silence(); }

void PageDisplay::show(const Frame& frame, ShowMoment moment) {
  // The page gets the address of the frame's own bytes, with no copy made here.
  wf_web_show(frame.data(), int(frame.size()), int(moment));
}

void PageDisplay::mark_cursor(const CursorMark& mark) {
  wf_web_mark_cursor(mark.x, mark.y, mark.w, mark.h);
}

}  // namespace wf
