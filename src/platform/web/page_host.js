// SPDX-License-Identifier: MIT
// The page host's functions as the program calls them (see page_host.hpp). Each hands over to
// the run's machine in page_runtime.js; the two waits suspend the program until it wakes it.
mergeInto(LibraryManager.library, {
  wf_web_show: function (frame, size, moment) {
    Module['pageMachine'].show(HEAPU8.subarray(frame, frame + size), moment);
  },
  wf_web_mark_cursor: function (x, y, w, h) {
    Module['pageMachine'].markCursor(x, y, w, h);
  },
  wf_web_key_read: function (event) {
    Module['pageMachine'].keyRead(event);
  },
  wf_web_next_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['pageMachine'].nextKey(wakeUp);
    });
  },
  wf_web_start_tone: function (frequency, ticks) {
    Module['pageMachine'].startTone(frequency >>> 0, ticks >>> 0);
  },
  wf_web_watch: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['pageMachine'].watch(ms, wakeUp);
    });
  },
  wf_web_tone_ms_left: function () {
    return Module['pageMachine'].toneMsLeft();
  },
  wf_web_silence: function () {
    Module['pageMachine'].silence();
  },
  wf_web_run_ended: function (kind, status, report) {
    Module['pageMachine'].runEnded(UTF8ToString(kind), status, UTF8ToString(report));
  },
});
