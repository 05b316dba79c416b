// SPDX-License-Identifier: MIT
// The page around the program: the screen on a canvas, the keys (a keyboard, the keypad, the
// device's own keyboard), the tones, the buttons, the link that types a view, and the screen's
// text for screen readers.
(function () {
  'use strict';
  var SCREEN_W = 640, SCREEN_H = 200, FRAME_BYTES = 16384;
  var COLOURS = { white: 0xffffffff, green: 0xff33ff33, amber: 0xff00b0ff };  // ABGR words
  var BLACK = 0xff000000;
  var TICK_SECONDS = 2048 / 1193180;
  var LINE_START_MOMENT = 0;

  var canvas = document.getElementById('screen');
  var box = document.getElementById('screen-box');
  var pageBox = document.getElementById('page');  // what full screen shows: the whole page
  var report = document.getElementById('report');
  var runAgain = document.getElementById('run-again');
  var colourChoice = document.getElementById('colour');
  var keypad = document.getElementById('keypad');
  var typing = document.getElementById('typing');
  var message = document.getElementById('message');
  var screenText = document.getElementById('screen-text');
  var copyLink = document.getElementById('copy-link');
  var copied = document.getElementById('copied');
  var said = document.getElementById('said');
  var bar = document.getElementById('bar');
  var soundSwitch = document.getElementById('sound');
  var context = canvas.getContext('2d', { alpha: false });

  var shown = new Uint8Array(FRAME_BYTES);  // the screen memory last shown
  var lit = COLOURS.white;
  var program = null;
  var running = false;  // a run is on: the keys are the program's
  // What the page keeps (localStorage): the colour, and the sound when it is off.
  var COLOUR_SETTING = 'wireframe.colour', SOUND_SETTING = 'wireframe.sound';
  var soundOn = true;

  // ---- The screen: each canvas pixel is one device pixel. Scaled up, a canvas pixel shows the
  // screen pixel under its centre, so every screen pixel gets at least one; scaled down, it is
  // lit when any screen pixel it covers is lit, so no line is lost.
  function spans(from, to) {
    var first = new Int32Array(to), end = new Int32Array(to);
    for (var i = 0; i < to; i++) {
      if (to >= from) {
        first[i] = Math.min(from - 1, Math.floor((i + 0.5) * from / to));
        end[i] = first[i] + 1;
      } else {
        first[i] = Math.floor(i * from / to);
        end[i] = Math.floor((i + 1) * from / to);
      }
    }
    return { first: first, end: end };
  }
  var layout = null;

  function draw() {
    var w = canvas.width, h = canvas.height;
    if (!layout || layout.w != w || layout.h != h)
      layout = { w: w, h: h, cols: spans(SCREEN_W, w), rows: spans(SCREEN_H, h),
                 image: context.createImageData(w, h) };
    var cols = layout.cols, rows = layout.rows, image = layout.image;
    var out = new Uint32Array(image.data.buffer);
    var line = new Uint8Array(w);
    for (var y = 0; y < h; y++) {
      line.fill(0);
      for (var r = rows.first[y]; r < rows.end[y]; r++) {
        var base = (r >> 1) * 80 + (r & 1 ? 8192 : 0);
        for (var x = 0; x < w; x++) {
          if (line[x]) continue;
          for (var c = cols.first[x]; c < cols.end[x]; c++)
            if ((shown[base + (c >> 3)] >> (7 - (c & 7))) & 1) { line[x] = 1; break; }
        }
      }
      var row = y * w;
      for (var x2 = 0; x2 < w; x2++) out[row + x2] = line[x2] ? lit : BLACK;
    }
    context.putImageData(image, 0, 0);
  }

  // f, run once for the browser's next frame however many times it is asked for before then.
  function forNextFrame(f) {
    var asked = false;
    return function () {
      if (asked) return;
      asked = true;
      requestAnimationFrame(function () {
        asked = false;
        f();
      });
    };
  }
  // The program may show many screens between two of the browser's frames (keys typed ahead):
  // the canvas is drawn once, for the next frame, with the last of them.
  var drawSoon = forNextFrame(draw);

  // The canvas takes the device pixels it is shown on, whole, at every size.
  function fit(width, height) {
    width = Math.max(1, Math.round(width));
    height = Math.max(1, Math.round(height));
    if (canvas.width != width || canvas.height != height) {
      canvas.width = width;
      canvas.height = height;
      draw();
    }
  }
  new ResizeObserver(function (entries) {
    var e = entries[entries.length - 1];
    if (e.devicePixelContentBoxSize && e.devicePixelContentBoxSize.length)
      fit(e.devicePixelContentBoxSize[0].inlineSize, e.devicePixelContentBoxSize[0].blockSize);
    else
      fit(e.contentRect.width * devicePixelRatio, e.contentRect.height * devicePixelRatio);
  }).observe(canvas);

  // ---- Tones: square waves through WebAudio, which a browser lets start only after the user
  // has pressed a key or clicked, so it is opened then.
  var audio = null, tone = null;
  function openAudio() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!audio && Context) {
      try { audio = new Context(); } catch (e) { audio = null; }
    }
    if (audio && audio.state == 'suspended') audio.resume();
  }
  function sounding() { return soundOn && audio && audio.state == 'running'; }
  // Sound off: the tone that sounds goes quiet, and still takes the rest of its time.
  function quietTone() {
    if (!tone || !tone.oscillator) return;
    var t = tone, left = Math.max(0, t.endsAt - performance.now());
    t.oscillator.onended = null;
    try { t.oscillator.stop(); } catch (e) { /* already stopped */ }
    t.oscillator.disconnect();
    t.oscillator = null;
    t.timer = setTimeout(function () { if (tone == t) endTone(); }, left);
  }
  function endTone() {
    if (!tone) return;
    var t = tone;
    tone = null;
    if (t.oscillator) {
      t.oscillator.onended = null;
      try { t.oscillator.stop(); } catch (e) { /* already stopped */ }
      t.oscillator.disconnect();
    }
    if (t.timer) clearTimeout(t.timer);
  }
  // A square wave from `start` to `stop` (seconds of the audio clock).
  function squareWave(hz, start, stop) {
    var oscillator = audio.createOscillator(), gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    gain.gain.value = 0.15;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(stop);
    return oscillator;
  }
  // Tones the page sounds of its own, beside the program's: the error tone of a dropped key.
  function soundTones(tones) {
    if (!sounding()) return;
    var at = audio.currentTime;
    tones.forEach(function (t) {
      squareWave(t[0], at, at + t[1] * TICK_SECONDS);
      at += t[1] * TICK_SECONDS;
    });
  }

  var host = {
    show: function (frame, moment) {
      shown.set(frame);
      drawSoon();
      if (moment == LINE_START_MOMENT) {
        window.wireframe.lineStarts++;
        tellSoon();
      }
    },
    line: function (accepted) { if (accepted) tellSoon(); },
    dropped: function (tones) {
      window.wireframe.dropped++;
      soundTones(tones);
    },
    startTone: function (hz, ticks) {
      var seconds = ticks * TICK_SECONDS, t = { endsAt: performance.now() + seconds * 1000 };
      if (sounding()) {
        // The program starts a tone once the last has ended by the page's clock, which the
        // audio clock may trail (a busy machine renders sound late): a tone that follows one
        // ended so then starts at the last one's end on the audio clock, which is left to end by
        // itself rather than cut short. Any other tone started meanwhile cuts the last, as ever.
        var start = audio.currentTime;
        if (tone && tone.oscillator && tone.stopsAt > start && tone.endsAt <= performance.now() + 1) {
          start = tone.stopsAt;
          var last = tone.oscillator;
          last.onended = function () { last.disconnect(); };
          if (tone.timer) clearTimeout(tone.timer);
          tone = null;
        }
        endTone();
        t.stopsAt = start + seconds;
        t.endsAt = performance.now() + (t.stopsAt - audio.currentTime) * 1000;
        t.oscillator = squareWave(hz, start, t.stopsAt);
        t.oscillator.onended = function () { if (tone == t) endTone(); };
      } else {
        endTone();
        // No sound yet: the tone still takes its time.
        t.timer = setTimeout(function () { if (tone == t) endTone(); }, seconds * 1000);
      }
      tone = t;
    },
    toneMsLeft: function () { return tone ? tone.endsAt - performance.now() : 0; },
    silence: endTone,
  };

  // ---- What a screen reader is told, and the link. The screen's text rows (cells that are
  // not text left out) are kept up to date in a region of their own, to be read on demand; what
  // changed since the last time is told in the live region: the rows that are new, and the
  // picture drawn. The run's end is told by the report alone. The canvas is named by what the
  // screen shows, and the link types the line it shows. Told once per browser frame at most.
  var toldLine, toldRows, link = null;
  var PROMPT_NAME = 'The screen of the program: the prompt for three angles';
  var tellSoon = forNextFrame(tell);
  function forgetTold() {
    toldLine = undefined;
    toldRows = [];
    said.textContent = '';
  }
  // The rows of the screen's text without its '#' cells.
  function textRows() {
    return program.screenText().replace(/\n$/, '').split('\n').map(function (row) {
      return row.replace(/#/g, ' ').replace(/ +$/, '');
    });
  }
  // The rows of `rows` that `before` did not have (each row of `before` matches one at most).
  function newRows(rows, before) {
    var left = {};
    before.forEach(function (r) { left[r] = (left[r] || 0) + 1; });
    return rows.filter(function (r) {
      if (!r) return false;
      if (left[r]) {
        left[r]--;
        return false;
      }
      return true;
    });
  }
  function angles(text) {
    return text.split(',').map(function (a) { return a.trim(); }).join(', ');
  }
  function tell() {
    var rows = textRows(), ended = window.wireframe.ended;
    screenText.textContent = rows.join('\n');
    var news = newRows(rows, toldRows);
    toldRows = rows;
    var last = program.lastLine(), newLine = last !== toldLine;
    toldLine = last;
    if (ended) {
      var report = ended.kind == 'break_key' ? '*Break*' : ended.report;
      news = news.filter(function (r) { return r.trim() != report; });
      if (ended.kind != 'break_key' && last)
        canvas.setAttribute('aria-label', 'The screen of the program: the report ' + report +
                                          ', for the angles ' + last.text);
    } else if (!last) {
      canvas.setAttribute('aria-label', PROMPT_NAME);
    } else if (newLine) {
      canvas.setAttribute('aria-label', 'The screen of the program: the aircraft for the angles ' +
                                        last.text);
      news.unshift('picture for ' + angles(last.text));
    }
    if (news.length) said.textContent = news.join('\n');
    if (!newLine) return;
    if (!last) {
      setLink(null);
      return;
    }
    var plain = last.script && /^[^{]*\{Enter\}$/.test(last.script);
    if (plain) setLink('#' + inLink(last.script.slice(0, -'{Enter}'.length)));
    else if (last.script) setLink('#keys=' + inLink(last.script));
    else setLink(last.text ? '#' + inLink(last.text) : null);
  }
  function inLink(text) {
    return encodeURIComponent(text).replace(/%2C/gi, ',').replace(/%2B/gi, '+');
  }
  function setLink(fragment) {
    link = fragment && location.href.replace(/#.*$/, '') + fragment;
    window.wireframe.link = link;
    copyLink.disabled = !link;
  }

  // ---- Links that show a view: "#10,20,30" types that line and Enter; "#keys=SCRIPT" types a
  // key script. The fragment is only ever typed as keys; one that is no key script is refused
  // with the message the program gives for such a script, beside the screen.
  function fragmentBytes(fragment) {
    var text = fragment.replace(/^#/, '');
    if (!text) return null;
    var script = /^keys=/.test(text);
    var bytes = percentDecoded(script ? text.slice(5) : text);
    if (!script) bytes.push(10);
    return Uint8Array.from(bytes);
  }
  // The bytes of a fragment: %XX as that byte, any other character as its UTF-8 bytes (a '+'
  // is a plus, as the program's numbers need).
  function percentDecoded(text) {
    var bytes = [], utf8 = new TextEncoder();
    for (var i = 0; i < text.length; i++) {
      if (text[i] == '%' && /^[0-9a-f]{2}$/i.test(text.substr(i + 1, 2))) {
        bytes.push(parseInt(text.substr(i + 1, 2), 16));
        i += 2;
        continue;
      }
      var c = String.fromCodePoint(text.codePointAt(i));
      if (c.length > 1) i++;
      utf8.encode(c).forEach(function (b) { bytes.push(b); });
    }
    return bytes;
  }
  // A link that comes while a line is half typed starts a fresh line: Esc erases that one first.
  function typeFragment() {
    var bytes = fragmentBytes(location.hash);
    if (!bytes) {
      message.textContent = '';
      return;
    }
    var fresh = program.halfTyped();
    message.textContent = program.typeScript(bytes, 'in the link', fresh) ||
                          (fresh ? 'The new link erased the line typed so far (Esc) before its keys.'
                                 : '');
  }
  window.addEventListener('hashchange', function () { if (running) typeFragment(); });

  // ---- Keys. Text keys by the character typed, the others by their place. Keys go where the
  // focus is: on the screen (or nowhere) to the program, on a control of the bar to that
  // control; the keypad's keys keep the keys that move between controls and press them. The
  // break key ends the run from anywhere. Ctrl+. (no key of the program) moves the focus out of
  // the screen to the bar. Pasting types the text.
  function editsText(t) {
    if (!t || t == typing) return false;
    if (t.isContentEditable || t.tagName == 'TEXTAREA') return true;
    return t.tagName == 'INPUT' &&
           !/^(button|submit|reset|checkbox|radio|range|color|file|image)$/i.test(t.type);
  }
  function isBreakKey(e) {
    return e.ctrlKey && !e.altKey && !e.metaKey &&
           (/^[cC]$/.test(e.key) || e.code == 'KeyC' || e.key == 'Pause' || e.code == 'Pause' ||
            e.key == 'Cancel');
  }
  function inBar(t) { return !!(t && t.closest && t.closest('#bar')); }
  function forProgram(e) {
    var t = e.target;
    if (editsText(t)) return false;
    if (inBar(t)) return isBreakKey(e);
    if (t && t.closest && t.closest('#keypad') && !e.ctrlKey && !e.altKey && !e.metaKey)
      return !(e.key == 'Tab' || e.key == 'Enter' || e.key == ' ');
    return true;
  }
  function isWayOut(e) {
    return e.ctrlKey && !e.altKey && !e.metaKey && (e.key == '.' || e.code == 'Period');
  }
  // The bar's first control that can take the focus.
  function focusBar() {
    var controls = bar.querySelectorAll('button, select');
    for (var i = 0; i < controls.length; i++) {
      var c = controls[i];
      if (!c.disabled && c.offsetParent !== null) {
        c.focus();
        return;
      }
    }
  }
  var lastInput = 'key';  // how the user last acted: 'key' or 'pointer'
  document.addEventListener('keydown', function (e) {
    lastInput = 'key';
    openAudio();
    if (isWayOut(e)) {
      e.preventDefault();
      focusBar();
      return;
    }
    if (!running || !forProgram(e)) return;
    if (program.pressKey(e)) e.preventDefault();
  });
  document.addEventListener('pointerdown', function () { lastInput = 'pointer'; }, true);
  document.addEventListener('paste', function (e) {
    if (!running || !forProgram(e)) return;
    var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    if (text) {
      program.typeText(text, true);
      e.preventDefault();
    }
  });
  document.addEventListener('pointerdown', openAudio);

  // The device's own keyboard types into a hidden field, which reports text rather than keys:
  // inserted text is typed as its characters, a deletion as Backspace (or Del), a line break as
  // Enter, and an input method's text once it is composed. The field is kept empty.
  function named(key) {
    return { key: key, code: key, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false };
  }
  function typeInput(type, data) {
    if (!running) return;
    if (type == 'insertLineBreak' || type == 'insertParagraph') program.pressKey(named('Enter'));
    else if (/^delete.*Backward$/.test(type)) program.pressKey(named('Backspace'));
    else if (/^delete.*Forward$/.test(type)) program.pressKey(named('Delete'));
    else if (data) program.typeText(data);
  }
  typing.addEventListener('beforeinput', function (e) {
    if (e.isComposing || e.inputType == 'insertCompositionText' || !e.cancelable) return;
    e.preventDefault();
    typeInput(e.inputType, e.data);
  });
  typing.addEventListener('input', function (e) {
    // Only what could not be stopped before it reached the field comes here.
    if (e.isComposing || e.inputType == 'insertCompositionText') return;
    typeInput(e.inputType, e.data != null ? e.data : typing.value);
    typing.value = '';
  });
  typing.addEventListener('compositionend', function (e) {
    if (running && e.data) program.typeText(e.data);
    typing.value = '';
  });

  // Where the keys were typed last (the screen, or the field of the device's keyboard): the
  // focus goes back there after a control has been used.
  var home = canvas;
  // The focus ring goes around the screen's box, outside its pixels, when the screen has the
  // focus from the keyboard or the typing field has it (the keys go to the screen then).
  function ringScreen() {
    box.classList.toggle('focused', canvas.matches(':focus-visible') ||
                                    document.activeElement == typing);
  }
  canvas.addEventListener('focus', function () { home = canvas; ringScreen(); });
  typing.addEventListener('focus', function () { home = typing; ringScreen(); });
  canvas.addEventListener('blur', ringScreen);
  typing.addEventListener('blur', ringScreen);
  // The typing field is in the Tab order on touch devices only: elsewhere it would be a stop
  // that shows nothing.
  function touchDevice() { typing.tabIndex = 0; }
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) touchDevice();
  document.addEventListener('pointerdown', function (e) {
    if (e.pointerType == 'touch' || e.pointerType == 'pen') touchDevice();
  }, true);
  function focusHome() { home.focus({ preventScroll: true }); }
  function showDeviceKeyboard() {
    openAudio();
    typing.focus({ preventScroll: true });
  }
  // A tap on the screen raises the device's keyboard; a click with a mouse focuses the screen.
  var lastPointer = 'mouse';
  canvas.addEventListener('pointerdown', function (e) { lastPointer = e.pointerType; });
  canvas.addEventListener('click', function () {
    if (lastPointer == 'touch' || lastPointer == 'pen') showDeviceKeyboard();
  });

  // The keypad gives the key presses of the keyboard's keys. Its keys never take the focus, so
  // that the device's keyboard, when it is up, stays up.
  function keepFocus(e) { if (e.target.closest('button')) e.preventDefault(); }
  keypad.addEventListener('pointerdown', keepFocus);
  keypad.addEventListener('mousedown', keepFocus);
  keypad.addEventListener('click', function (e) {
    var b = e.target.closest('button');
    if (!b) return;
    openAudio();
    if (running)
      program.pressKey({ key: b.dataset.key, code: b.dataset.code, ctrlKey: 'ctrl' in b.dataset,
                         shiftKey: 'shift' in b.dataset, altKey: false, metaKey: false });
    // A key pressed with a pointer that took the focus gives it back; one pressed from the
    // keyboard keeps it, so that the keyboard goes on from there.
    if (document.activeElement == b && e.detail > 0) focusHome();
  });
  var showKeypad = document.getElementById('show-keypad');
  // The keypad and the control that raises the device's keyboard come together.
  function setKeypad(shown) {
    keypad.hidden = !shown;
    document.getElementById('keyboard').hidden = !shown;
    showKeypad.setAttribute('aria-pressed', String(shown));
    document.getElementById('page').classList.toggle('keys', shown);
    foldHelp();
  }
  // In a short window held sideways with the keypad, the help is folded to its one line, so that
  // the screen keeps its size; it opens again once there is room.
  var short = window.matchMedia && matchMedia('(orientation: landscape) and (max-height: 600px)');
  function foldHelp() {
    document.getElementById('help').open = !(short && short.matches && !keypad.hidden);
  }
  if (short) short.addEventListener('change', foldHelp);
  setKeypad(window.matchMedia && matchMedia('(pointer: coarse)').matches);

  // ---- The run: from start-up until the break key or an error; then the final screen stays,
  // with the report beside it, until "run again".
  function start() {
    report.textContent = '';
    runAgain.hidden = true;
    window.wireframe.ended = null;
    forgetTold();
    canvas.setAttribute('aria-label', PROMPT_NAME);
    setLink(null);
    running = true;
    program.run().then(function (end) {
      running = false;
      window.wireframe.ended = end;
      report.textContent = end.kind == 'break_key' ? '*Break*' : end.report;
      runAgain.hidden = false;
      tellSoon();
    }, function (error) {
      running = false;
      report.textContent = 'The program stopped: ' + error;
      runAgain.hidden = false;
    });
  }

  // A control used with a pointer gives the focus back to where the keys were typed; one used
  // from the keyboard keeps it.
  function afterClick(f) {
    return function (e) {
      f();
      if (e.detail > 0 || lastInput == 'pointer') focusHome();
    };
  }
  // The button goes away as the run starts: the focus goes to the screen in any case.
  runAgain.addEventListener('click', function () {
    start();
    focusHome();
  });
  document.getElementById('keyboard').addEventListener('click', showDeviceKeyboard);
  showKeypad.addEventListener('click', afterClick(function () { setKeypad(keypad.hidden); }));
  function hasColour(name) { return Object.prototype.hasOwnProperty.call(COLOURS, name); }
  function setColour(name) {
    lit = hasColour(name) ? COLOURS[name] : COLOURS.white;
    draw();
  }
  colourChoice.addEventListener('change', function () {
    setColour(colourChoice.value);
    try { localStorage.setItem(COLOUR_SETTING, colourChoice.value); } catch (e) { /* not kept */ }
    if (lastInput == 'pointer') focusHome();
  });
  function setSound(on) {
    soundOn = on;
    soundSwitch.setAttribute('aria-pressed', String(on));
    if (!on) quietTone();
  }
  soundSwitch.addEventListener('click', afterClick(function () {
    setSound(!soundOn);
    try {
      if (soundOn) localStorage.removeItem(SOUND_SETTING);
      else localStorage.setItem(SOUND_SETTING, 'off');
    } catch (e) { /* not kept */ }
  }));
  try {
    var kept = localStorage.getItem(COLOUR_SETTING);
    if (kept && hasColour(kept)) {
      colourChoice.value = kept;
      lit = COLOURS[kept];
    }
    if (localStorage.getItem(SOUND_SETTING) == 'off') setSound(false);
  } catch (e) { /* no storage: white, with sound */ }
  var copiedTimer = 0, COPIED_MS = 3000;
  copyLink.addEventListener('click', afterClick(function () {
    if (!link) return;
    // Said for a few seconds, then cleared, so that the next copy is told again.
    var say = function (text) {
      copied.textContent = text;
      clearTimeout(copiedTimer);
      copiedTimer = setTimeout(function () { copied.textContent = ''; }, COPIED_MS);
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(function () { say('Link copied'); },
                                               function () { say(link); });
    else say(link);
  }));
  document.getElementById('fullscreen').addEventListener('click', afterClick(function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (pageBox.requestFullscreen) pageBox.requestFullscreen();
  }));
  document.getElementById('screenshot').addEventListener('click', afterClick(function () {
    draw();
    canvas.toBlob(function (blob) {
      var a = document.createElement('a');
      var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
      a.href = URL.createObjectURL(blob);
      a.download = 'wireframe-' + stamp + '.png';
      document.body.appendChild(a);
      a.click();
      a.remove();
      URL.revokeObjectURL(a.href);
    }, 'image/png');
  }));

  // What the page's tests and a curious user can read: the program, how the last run ended, how
  // many times the program has begun a new line, how many times typed keys were dropped, and
  // the link of the last line taken.
  window.wireframe = { module: null, ended: null, lineStarts: 0, dropped: 0, link: null,
                       start: null };
  // The installable form (the page that names its manifest) keeps itself for use offline.
  if (document.querySelector('link[rel="manifest"]') && navigator.serviceWorker)
    navigator.serviceWorker.register('sw.js').catch(function () { /* then online only */ });

  createWireframe({ host: host }).then(function (module) {
    program = module;
    window.wireframe.module = module;
    window.wireframe.start = start;
    start();
    focusHome();
    typeFragment();
  });
})();
