// SPDX-License-Identifier: MIT
// The web page's program: the same program on the page's machine. The page starts a run with
// wf_web_run (again after each end, for "run again") and hands each key press to wf_web_key.
#include <emscripten/emscripten.h>

#include "platform/web/browser_keys.hpp"
#include "platform/web/page_host.hpp"
#include "platform/web/page_machine.hpp"
#include "program/program.hpp"

extern "C" {

// Runs the program from its start-up until the break key or a run-time error ends it; the page
// host is told how (wf_web_run_ended). Returns the exit status the native program would have.
EMSCRIPTEN_KEEPALIVE int wf_web_run() {
  wf::PageKeyboard keyboard;
  wf::PageSpeaker speaker;
  wf::PageDisplay display;
  wf::Machine machine{keyboard, speaker, display};
  wf::RunEnd end = wf::run_program(machine);
  wf_web_run_ended(int(end.kind), end.exit_status, end.report.c_str());
  return end.exit_status;
}

// The program's key event for a browser key press (modifiers: 1 Ctrl, 2 Alt, 4 Shift, 8 Meta,
// 16 AltGr), encoded as wf::page_key says; -1 when the key is not the program's.
EMSCRIPTEN_KEEPALIVE int wf_web_key(const char* key, const char* code, int modifiers) {
  wf::BrowserKey k =
      wf::browser_key({key, code, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                       (modifiers & 8) != 0, (modifiers & 16) != 0});
  switch (k.action) {
    case wf::BrowserAction::key:
      return wf::page_key::encode(wf::page_key::key, k.key);
    case wf::BrowserAction::break_key:
      return wf::page_key::encode(wf::page_key::break_key);
    default:
      return -1;
  }
}

}  // extern "C"
