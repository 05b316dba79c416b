// SPDX-License-Identifier: MIT
#pragma once
// What the page (or a test standing in for it) does for the program, as functions of the web
// runtime (page_host.js). The two waits suspend the program without blocking the browser: the
// page goes on handling its events, and the program carries on where it stopped.
#include <cstdint>

extern "C" {
// Shows the screen memory, `size` bytes (16 KiB); `moment` is a wf::ShowMoment.
void wf_web_show(const std::uint8_t* frame, int size, int moment);
// Where the line editor's cursor is drawn in the `key_wait` frame that follows (a CursorMark).
void wf_web_mark_cursor(int x, int y, int w, int h);
// Waits until a key event comes (the page's keys, page_keys.hpp), or with one there until the
// page has handled the events that wait.
int wf_web_next_key();
// The key event the program has read, encoded as wf::page_key says.
void wf_web_key_read(int event);
// Waits up to `ms` milliseconds for the break key or the end of the input to come; -1 when
// neither came.
int wf_web_watch(int ms);
void wf_web_start_tone(unsigned frequency_hz, unsigned ticks);
// The milliseconds until the tone last started ends; 0 when none sounds.
int wf_web_tone_ms_left();
void wf_web_silence();
// The run has ended; `kind` names a wf::RunEnd::Kind (wf::run_end_kind_names), `report` is the
// one-line report.
void wf_web_run_ended(const char* kind, int exit_status, const char* report);
}
