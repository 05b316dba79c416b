// SPDX-License-Identifier: MIT
// The web page's program: the same program on the page's machine. The page starts a run with
// wf_web_run (again after each end, for "run again") and pushes what reaches its keyboard (key
// presses, a paste, a link's script, the end of its input) into the run's keys (page_keys.hpp),
// from which the program reads.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/tones.hpp"
#include "graphics/text_cells.hpp"
#include "machine/frame.hpp"
#include "platform/keys/key_script.hpp"
#include "platform/keys/keys.hpp"
#include "platform/web/browser_keys.hpp"
#include "platform/web/page_host.hpp"
#include "platform/web/page_keys.hpp"
#include "platform/web/page_machine.hpp"
#include "program/program.hpp"

extern "C" {

// Runs the program from its start-up until the break key or a run-time error ends it; the page
// host is told how (wf_web_run_ended). Returns the exit status the native program would have.
EMSCRIPTEN_KEEPALIVE int wf_web_run() {
  wf::page_keys().reset();
  wf::PageKeyboard keyboard;
  wf::PageSpeaker speaker;
  wf::PageDisplay display;
  wf::Machine machine{keyboard, speaker, display};
  wf::RunEnd end = wf::run_program(machine);
  const std::string kind(wf::run_end_kind_names[std::size_t(end.kind)]);
  wf_web_run_ended(kind.c_str(), end.exit_status, end.report.c_str());
  return end.exit_status;
}

// A browser key press (modifiers: 1 Ctrl, 2 Alt, 4 Shift, 8 Meta, 16 AltGr) pushed into the
// run's keys; `keys_only`: the break key is not taken either (text typed as keys). Returns -1
// when the key is not the program's, 0 when it was typed, 1 when it was dropped (the
// type-ahead is full) and 2 for the break key.
EMSCRIPTEN_KEEPALIVE int wf_web_press(const char* key, const char* code, int modifiers,
                                      int keys_only) {
  wf::BrowserKey k =
      wf::browser_key({key, code, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                       (modifiers & 8) != 0, (modifiers & 16) != 0});
  switch (k.action) {
    case wf::BrowserAction::key:
      return wf::page_keys().type(k.key) ? 0 : 1;
    case wf::BrowserAction::break_key:
      if (keys_only) return -1;
      wf::page_keys().press_break();
      return 2;
    default:
      return -1;
  }
}

// The input ends once the keys typed so far are read.
EMSCRIPTEN_KEEPALIVE void wf_web_end_input() { wf::page_keys().end_input(); }

// Whether the program's next key read has its key now.
EMSCRIPTEN_KEEPALIVE int wf_web_keys_ready() { return wf::page_keys().peek().has_value(); }

// Whether the break or the end would be read next, which ends a tone's wait.
EMSCRIPTEN_KEEPALIVE int wf_web_watched_waits() { return wf::page_keys().watched_waits(); }

// How many key events wait to be read.
EMSCRIPTEN_KEEPALIVE int wf_web_keys_waiting() { return int(wf::page_keys().waiting()); }

// Whether the next key read may finish the line: Enter, or no key there yet.
EMSCRIPTEN_KEEPALIVE int wf_web_next_ends() {
  const auto next = wf::page_keys().peek();
  return !next || (next->kind == wf::KeyEvent::Kind::key && next->key.code == 13);
}

// The error tone, which the page sounds for a key dropped from its full queue: frequency and
// ticks of its first half, then of its second.
EMSCRIPTEN_KEEPALIVE const unsigned* wf_web_error_tone() {
  static const unsigned tone[] = {wf::error_tone_high_hz, wf::error_tone_ticks,
                                  wf::error_tone_low_hz, wf::error_tone_ticks};
  return tone;
}

// Types a key script (the bytes of the page's link), after Esc when `fresh`: checked whole
// first, then its keys typed after the keys typed so far. Returns "" when it was typed, else the
// message that refuses it, the one the native program gives for a script of that name; nothing
// is typed then.
EMSCRIPTEN_KEEPALIVE const char* wf_web_type_script(const char* name, const char* bytes, int size,
                                                    int fresh) {
  static std::string problem;
  problem.clear();
  std::vector<wf::ScriptKey> keys;
  try {
    keys = wf::parse_key_script({bytes, std::size_t(size)});
  } catch (const wf::KeyScriptError& e) {
    problem = "wireframe: " + wf::key_script_problem(name, e);
    return problem.c_str();
  }
  if (fresh) {
    const wf::ScriptKey esc{false, *wf::key_for_name("Esc")};
    wf::page_keys().type_script({&esc, 1});
  }
  wf::page_keys().type_script(keys);
  return problem.c_str();
}

// A key event as a key script writes it ("1", "{{", "{Left}", "{Break}"); "" for a key that no
// script types.
EMSCRIPTEN_KEEPALIVE const char* wf_web_key_script(int event) {
  static std::string text;
  wf::KeyEvent e = wf::page_key::decode(event);
  if (e.kind == wf::KeyEvent::Kind::break_key)
    text = "{Break}";
  else if (e.kind == wf::KeyEvent::Kind::key)
    text = wf::key_script_text(e.key).value_or("");
  else
    text.clear();
  return text.c_str();
}

// A screen memory the page fills to have its text read (wf_web_screen_text).
EMSCRIPTEN_KEEPALIVE std::uint8_t* wf_web_frame() {
  static wf::Frame frame{};
  return frame.data();
}

// The 25 text rows of that screen memory, as a headless run's --text gives them: one line each,
// '#' for a cell that is not text, trailing blanks removed.
EMSCRIPTEN_KEEPALIVE const char* wf_web_screen_text() {
  static std::string text;
  wf::Frame frame;
  std::copy_n(wf_web_frame(), frame.size(), frame.begin());
  text.clear();
  for (const std::string& row : wf::screen_text(frame)) text += row + '\n';
  return text.c_str();
}

}  // extern "C"
