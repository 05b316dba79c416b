// SPDX-License-Identifier: MIT
#include "platform/web/page_machine.hpp"

#include <emscripten/emscripten.h>

#include "platform/web/page_host.hpp"
#include "platform/web/page_keys.hpp"

namespace wf {
namespace {

// How long keys typed ahead are read without a pause for the page's events.
constexpr double read_without_pause_ms = 10;

double now_ms() { return emscripten_get_now(); }

}  // namespace

int page_key::encode(const KeyEvent& event) noexcept {
  switch (event.kind) {
    case KeyEvent::Kind::key:
      return encode(key, event.key);
    case KeyEvent::Kind::break_key:
      return encode(break_key);
    default:
      return encode(ended);
  }
}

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

namespace {

// The key read, told to the page.
KeyEvent read_key() {
  const KeyEvent event = *page_keys().take();
  wf_web_key_read(page_key::encode(event));
  return event;
}

}  // namespace

KeyEvent PageKeyboard::wait_key() {
  while (!page_keys().peek() || now_ms() - last_pause_ms_ >= read_without_pause_ms) {
    // Waits for a key, or with one there lets the page handle its events first.
    wf_web_next_key();
    last_pause_ms_ = now_ms();
  }
  return read_key();
}

std::optional<KeyEvent> PageKeyboard::watch(int ms) {
  PageKeys& keys = page_keys();
  if (auto event = keys.take_watched()) return event;
  wf_web_watch(ms);
  return keys.take_watched();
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
