// SPDX-License-Identifier: MIT
// The machine of a run in the page, on the JavaScript side. The page (or a test standing in for
// it) sets Module.host = { show(frame, moment), startTone(hz, ticks), waitToneEnd(),
// silence() } and calls:
//   Module.run()           starts the program from its start-up; resolves with how it ended,
//                          { kind: 'break_key' | 'error' | 'no_line_number' | 'normal',
//                            status, report }
//   Module.pressKey(e)     a key press (a KeyboardEvent or the like); true when it is the
//                          program's key (the page then keeps it from the browser)
//   Module.typeText(text)  types text (a paste) as keys; returns how many keys it typed
//   Module.endInput()      the input has ended after the keys typed so far
// `show` is given a view of the screen memory that is valid only during the call.
// waitToneEnd() returns a promise when a tone is sounding (it must settle when silence() is
// called), or nothing.
Module['pageMachine'] = (function () {
  var KEY = 0, BREAK = 1, ENDED = 2;
  var queue = [];       // key events not yet read, in order
  var waiting = null;   // wakes the program that waits for a key
  var lastWake = 0;     // when the program last let the page handle its events
  var ended = null;     // resolves the promise of the run
  var kinds = ['normal', 'break_key', 'error', 'no_line_number'];

  function now() { return typeof performance != 'undefined' ? performance.now() : Date.now(); }
  function host() { return Module['host']; }

  // Lets the page handle the events that wait (a key, the break key) before the program goes
  // on: a task of its own (a message to itself, which no timer delays).
  var afterEvents = typeof setImmediate == 'function' ? setImmediate : (function () {
    var channel = new MessageChannel(), next = [];
    channel.port1.onmessage = function () { next.shift()(); };
    return function (f) {
      next.push(f);
      channel.port2.postMessage(0);
    };
  })();

  // Hands the program its next key. `eventsHandled`: the page has just handled its events.
  function wake(eventsHandled) {
    if (!waiting || !queue.length) return;
    var w = waiting;
    waiting = null;
    if (eventsHandled) lastWake = now();
    w(queue.shift());
  }

  // One wake at a time: a key typed while one is on its way goes with the keys after it.
  var wakeSoon = false;
  function wakeAfter(schedule) {
    if (wakeSoon) return;
    wakeSoon = true;
    schedule(function () {
      wakeSoon = false;
      wake(true);
    });
  }
  var afterCaller = function (f) { Promise.resolve().then(f); };

  function push(event) {
    queue.push(event);
    // Woken once the caller (a key handler) has finished.
    if (waiting) wakeAfter(afterCaller);
  }

  // The program's key for a key press, as page_key encodes it; -1 for none. Called while the
  // program waits, so straight, not through ccall, which would take the call for a new wait.
  function keyFor(key, code, modifiers) {
    var stack = stackSave();
    try {
      return _wf_web_key(allocateUTF8OnStack(key), allocateUTF8OnStack(code), modifiers);
    } finally {
      stackRestore(stack);
    }
  }

  function breakKey() {
    // The break key acts at once: tones stop, and it is the next key the program reads, before
    // any typed ahead.
    host().silence();
    queue.length = 0;
    push(BREAK << 16);
  }

  return {
    show: function (frame, moment) { host().show(frame, moment); },
    nextKey: function (wakeUp) {
      waiting = wakeUp;
      if (!queue.length) return;  // woken by the next key: the page is idle meanwhile
      // Keys typed ahead (a paste) are read at once, with a pause for the page's events now
      // and then, so that the break key still gets through.
      if (now() - lastWake < 10) wake(false);
      else wakeAfter(afterEvents);
    },
    startTone: function (hz, ticks) { host().startTone(hz, ticks); },
    waitToneEnd: function (wakeUp) {
      var ending = host().waitToneEnd();
      if (ending && ending.then) ending.then(function () { wakeUp(0); }, function () { wakeUp(0); });
      else wakeUp(0);
    },
    silence: function () { host().silence(); },
    runEnded: function (kind, status, report) {
      var e = ended;
      ended = null;
      if (e) e({ kind: kinds[kind] || 'normal', status: status, report: report });
    },
    run: function () {
      if (ended) throw new Error('the program is running');
      queue.length = 0;
      waiting = null;
      wakeSoon = false;
      var result = new Promise(function (resolve) { ended = resolve; });
      var running = Module['ccall']('wf_web_run', 'number', [], [], { async: true });
      return Promise.all([result, running]).then(function (r) { return r[0]; }, function (error) {
        ended = null;  // the program stopped: a new run may start
        throw error;
      });
    },
    pressKey: function (e) {
      var modifiers = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.shiftKey ? 4 : 0) |
                      (e.metaKey ? 8 : 0) |
                      (e.getModifierState && e.getModifierState('AltGraph') ? 16 : 0);
      if (e.isComposing) return false;
      var event = keyFor(String(e.key || ''), String(e.code || ''), modifiers);
      if (event < 0) return false;
      if (event >> 16 == BREAK) breakKey();
      else push(event);
      return true;
    },
    typeText: function (text) {
      var typed = 0;
      text = String(text).replace(/\r\n?/g, '\n');  // a CR LF pair is one Enter
      for (var i = 0; i < text.length; i++) {
        var event = keyFor(text[i] == '\n' ? 'Enter' : text[i], '', 0);
        if (event < 0 || event >> 16 != KEY) continue;
        push(event);
        typed++;
      }
      return typed;
    },
    endInput: function () { push(ENDED << 16); },
  };
})();
Module['run'] = Module['pageMachine'].run;
Module['pressKey'] = Module['pageMachine'].pressKey;
Module['typeText'] = Module['pageMachine'].typeText;
Module['endInput'] = Module['pageMachine'].endInput;
