// SPDX-License-Identifier: MIT
// The machine of a run in the page, on the JavaScript side. The page (or a test standing in for
// it) sets Module.host = { show(frame, moment), startTone(hz, ticks), silence() }, and
// optionally toneMsLeft() (the milliseconds until the tone last started ends; without it tones
// never wait), dropped(tones) (typed keys were dropped: the type-ahead was full; the
// error tone, as [[hz, ticks], [hz, ticks]], is to be sounded) and
// line(accepted) (the program has answered a typed line: taken, a picture drawn, or refused
// with ?Redo from start; it comes once the program waits for the next line), and calls:
//   Module.run()           starts the program from its start-up; resolves with how it ended,
//                          { kind: 'break_key' | 'error' | 'no_line_number' | 'normal',
//                            status, report }
//   Module.pressKey(e)     a key press (a KeyboardEvent or the like); true when it is the
//                          program's key (the page then keeps it from the browser)
//   Module.typeText(text, paste)  types text as keys; returns how many keys it typed. A paste
//                          has each of its lines cut to what the line editor takes, the rest
//                          dropped with one error tone
//   Module.typeScript(bytes, name, fresh)  types a key script (a Uint8Array of its bytes), after
//                          Esc when `fresh`; returns '' or, when it cannot be typed, the message
//                          that refuses it (nothing is typed then). Its keys come after the keys
//                          typed so far, however many they are; keys typed later wait for its end
//   Module.halfTyped()     whether keys of the line being typed have been read or wait
//   Module.endInput()      the input has ended after the keys typed so far
//   Module.screenText()    the 25 text rows of the screen as the last line start or the end of
//                          the run showed it, one line each
//   Module.lastLine()      the line the program last took in this run, or null:
//                          { script, text }: the keys that typed it as a key script (null when
//                          one of them has no name) and the line as the screen showed it
// `show` is given a view of the screen memory that is valid only during the call.
// The keys themselves wait in the program's key rules (page_keys.hpp): this side pushes what
// the page was given into them and wakes the program when it waits for what came.
Module['pageMachine'] = (function () {
  var TYPED = 0, DROPPED = 1, BREAK = 2;  // what a press did (wf_web_press)
  var LINE_KEYS = 255;  // the most characters the line editor takes
  var LINE_START = 0, KEY_WAIT = 1, END = 3;  // the moments of a shown screen
  var FRAME_BYTES = 16384, ROW_BYTES = 80, BANK_BYTES = 8192, COLUMNS = 80;
  var dropped = 0;      // keys dropped from the full type-ahead since the page was last told
  var waiting = null;   // wakes the program that waits for a key
  var watching = null;  // wakes the program that waits out a tone: { wakeUp, timer }
  var ended = null;     // resolves the promise of the run

  // The line being typed, for what the page tells of it: the keys read for it, the cell where
  // it begins, and the screen as it waited for its last key, with the cursor taken out. The
  // last line the program took is kept the same way, apart, until the page asks for it.
  var line = null, taken = null;
  var lineStarts = 0;   // in this run
  var mark = null;      // the cursor drawn into the next key-wait screen
  var textScreen = new Uint8Array(FRAME_BYTES);  // the screen of the last line start or end

  function newLine() {
    return { keys: [], row: 0, column: 0, screen: new Uint8Array(FRAME_BYTES) };
  }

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

  // Ends a tone's wait when the break key or the end of the input is next; true when it did.
  function endWatch() {
    if (!watching || !_wf_web_watched_waits()) return false;
    var w = watching;
    watching = null;
    clearTimeout(w.timer);
    w.wakeUp(0);
    return true;
  }

  // Wakes the program that waits for a key, when it has one.
  function wake() {
    if (!waiting || !_wf_web_keys_ready()) return;
    var w = waiting;
    waiting = null;
    w(0);
  }

  // One wake at a time: a key typed while one is on its way goes with the keys after it.
  var wakeSoon = false;
  function wakeAfter(schedule) {
    if (wakeSoon) return;
    wakeSoon = true;
    schedule(function () {
      wakeSoon = false;
      wake();
    });
  }
  var afterCaller = function (f) { Promise.resolve().then(f); };

  // Something was pushed into the keys: the program that waits for it is woken once the caller
  // (a key handler) has finished.
  function pushed() {
    if (waiting) wakeAfter(afterCaller);
    if (watching) afterCaller(endWatch);
  }
  // A key press pushed into the keys (`keysOnly`: not the break key); what it did, or -1 when it
  // is not the program's. A key past the type-ahead's bound is dropped (the page is told once
  // the typing that brought it is done, by toldDropped).
  function press(key, code, modifiers, keysOnly) {
    var stack = stackSave(), did;
    try {
      did = _wf_web_press(allocateUTF8OnStack(key), allocateUTF8OnStack(code), modifiers,
                          keysOnly ? 1 : 0);
    } finally {
      stackRestore(stack);
    }
    if (did == DROPPED) dropped++;
    else if (did >= 0) pushed();
    return did;
  }
  function toldDropped() {
    if (!dropped) return;
    dropped = 0;
    var tone = _wf_web_error_tone() >> 2;
    if (host().dropped)
      host().dropped([[HEAPU32[tone], HEAPU32[tone + 1]], [HEAPU32[tone + 2], HEAPU32[tone + 3]]]);
  }


  // The text rows of a screen, read by the program's own reading of its cells.
  function textOf(screen) {
    HEAPU8.set(screen, _wf_web_frame());
    return UTF8ToString(_wf_web_screen_text());
  }

  // Takes the cursor's block out of a key-wait screen (it inverts whole bytes).
  function uncursor(screen, m) {
    for (var y = m.y; y < m.y + m.h; y++) {
      var from = (y >> 1) * ROW_BYTES + (y & 1 ? BANK_BYTES : 0) + (m.x >> 3);
      for (var i = 0; i < m.w >> 3; i++) screen[from + i] ^= 0xff;
    }
  }

  // Whether the next key read finishes the line (Enter; or not typed yet: it may be).
  function nextEnds() { return !!_wf_web_next_ends(); }

  // The line the program last took, as a key script and as it stood on the screen (from its
  // first cell up to the first cell that is not text, trailing blanks removed).
  function lastLine() {
    if (!taken) return null;
    if (!taken.answer) {
      var script = '';
      for (var i = 0; i < taken.keys.length && script != null; i++) {
        var text = UTF8ToString(_wf_web_key_script(taken.keys[i]));
        script = text ? script + text : null;
      }
      var rows = textOf(taken.screen).split('\n'), shown = '';
      for (var r = taken.row - 1; r < Math.min(rows.length, taken.row + 3); r++)
        shown += (rows[r] + ' '.repeat(COLUMNS)).slice(0, COLUMNS);
      shown = shown.slice(taken.column - 1);
      var cut = shown.indexOf('#');
      taken.answer = { script: script, text: (cut < 0 ? shown : shown.slice(0, cut)).replace(/ +$/, '') };
    }
    return taken.answer;
  }

  return {
    show: function (frame, moment) {
      if (moment == LINE_START || moment == END) textScreen.set(frame);
      if (moment == LINE_START) {
        if (lineStarts++ == 0) line = newLine();
        else line.answered = true;
      } else if (moment == KEY_WAIT && line && mark && nextEnds()) {
        line.screen.set(frame);
        uncursor(line.screen, mark);
      }
      host().show(frame, moment);
    },
    markCursor: function (x, y, w, h) {
      mark = { x: x, y: y, w: w, h: h };
      if (!line) return;
      var cursorRow = (y >> 3) + 1, cursorColumn = (x >> 3) + 1;
      if (line.answered) {
        // The first wait of the line after an answered one. That one was taken when this one
        // begins at the top (a picture was drawn on the cleared screen); refused, the prompt
        // comes again below ?Redo from start.
        var accepted = cursorRow == 1;
        if (accepted) {
          var done = line;
          line = taken || newLine();  // the line taken before is not needed any more
          taken = done;
          taken.answer = null;
        }
        line.keys = [];
        line.answered = false;
        line.row = 0;
        if (host().line) host().line(accepted);
      }
      if (!line.row) {
        line.row = cursorRow;
        line.column = cursorColumn;
      }
    },
    nextKey: function (wakeUp) {
      waiting = wakeUp;
      if (!_wf_web_keys_ready()) return;  // woken by the next key: the page is idle meanwhile
      // Keys typed ahead (a paste): the program reads on once the page has handled its events,
      // so that the break key still gets through.
      wakeAfter(afterEvents);
    },
    keyRead: function (event) { if (line) line.keys.push(event); },
    startTone: function (hz, ticks) { host().startTone(hz, ticks); },
    watch: function (ms, wakeUp) {
      watching = { wakeUp: wakeUp, timer: null };
      if (endWatch()) return;
      var w = watching;
      w.timer = setTimeout(function () {
        if (watching != w) return;
        watching = null;
        wakeUp(-1);
      }, ms);
    },
    toneMsLeft: function () {
      var left = host().toneMsLeft ? host().toneMsLeft() : 0;
      return Math.max(0, Math.min(60000, Math.ceil(left))) | 0;
    },
    silence: function () { host().silence(); },
    runEnded: function (kind, status, report) {
      // A run-time error came from the line in hand: that is the line the screen now shows.
      if (kind != 'break_key' && line && line.keys.length && line.row) {
        taken = line;
        taken.answer = null;
        line = null;
      }
      var e = ended;
      ended = null;
      if (e) e({ kind: kind, status: status, report: report });
    },
    run: function () {
      if (ended) throw new Error('the program is running');
      waiting = null;
      wakeSoon = false;
      line = taken = mark = null;
      lineStarts = 0;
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
      var did = press(String(e.key || ''), String(e.code || ''), modifiers, false);
      // The break key acts at once: tones stop, and it is the next key the program reads, in
      // place of any typed ahead.
      if (did == BREAK) host().silence();
      toldDropped();
      return did >= 0;
    },
    typeText: function (text, paste) {
      var typed = 0, inLine = 0;
      text = String(text).replace(/\r\n?/g, '\n');  // a CR LF pair is one Enter
      for (var i = 0; i < text.length; i++) {
        if (paste && text[i] != '\n' && ++inLine > LINE_KEYS) {
          // Past what the line editor takes: dropped here, so that it is one tone, not one a key.
          var next = text.indexOf('\n', i);
          dropped++;
          if (next < 0) break;
          i = next - 1;
          continue;
        }
        if (text[i] == '\n') inLine = 0;
        if (press(text[i] == '\n' ? 'Enter' : text[i], '', 0, true) == TYPED) typed++;
      }
      toldDropped();
      return typed;
    },
    typeScript: function (bytes, name, fresh) {
      var at = _malloc(bytes.length + 1), stack = stackSave();
      try {
        HEAPU8.set(bytes, at);
        var problem = UTF8ToString(_wf_web_type_script(allocateUTF8OnStack(String(name)), at,
                                                       bytes.length, fresh ? 1 : 0));
        if (!problem) pushed();
        return problem;
      } finally {
        stackRestore(stack);
        _free(at);
      }
    },
    halfTyped: function () {
      return _wf_web_keys_waiting() > 0 || !!(line && !line.answered && line.keys.length);
    },
    screenText: function () { return textOf(textScreen); },
    lastLine: lastLine,
    endInput: function () {
      _wf_web_end_input();
      pushed();
    },
  };
})();
Module['run'] = Module['pageMachine'].run;
Module['pressKey'] = Module['pageMachine'].pressKey;
Module['typeText'] = Module['pageMachine'].typeText;
Module['endInput'] = Module['pageMachine'].endInput;
Module['typeScript'] = Module['pageMachine'].typeScript;
Module['screenText'] = Module['pageMachine'].screenText;
Module['lastLine'] = Module['pageMachine'].lastLine;
Module['halfTyped'] = Module['pageMachine'].halfTyped;
