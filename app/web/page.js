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
  var report = document.getElementById('report');
  var runAgain = document.getElementById('run-again');
  var colourChoice = document.getElementById('colour');
  var keypad = document.getElementById('keypad');
  var typing = document.getElementById('typing');
  var message = document.getElementById('message');
  var screenText = document.getElementById('screen-text');
  var copyLink = document.getElementById('copy-link');
  var copied = document.getElementById('copied');
  var context = canvas.getContext('2d', { alpha: false });

  var shown = new Uint8Array(FRAME_BYTES);  // the screen memory last shown
  var lit = COLOURS.white;
  var program = null;
  var running = false;  // a run is on: the keys are the program's
  var COLOUR_SETTING = 'wireframe.colour';  // the one thing the page keeps (localStorage)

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
    if (!audio || audio.state != 'running') return;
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
      if (audio && audio.state == 'running') {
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

  // ---- What a screen reader is told, and the link: the screen's text rows once a line has
  // been answered or the run has ended, the canvas named by the angles of its picture, and the
  // link that types the last line taken. Told once per browser frame at most.
  var toldLine = null, link = null;
  var tellSoon = forNextFrame(tell);
  function tell() {
    screenText.textContent = program.screenText().replace(/\n$/, '');
    var last = program.lastLine();
    if (last == toldLine) return;
    toldLine = last;
    if (!last) {
      canvas.setAttribute('aria-label', 'The screen of the program: the prompt for three angles');
      setLink(null);
      return;
    }
    canvas.setAttribute('aria-label', 'The screen of the program: the aircraft for the angles ' +
                                      last.text);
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
  function typeFragment() {
    var bytes = fragmentBytes(location.hash);
    message.textContent = bytes ? program.typeScript(bytes, 'in the link') : '';
  }
  window.addEventListener('hashchange', function () { if (running) typeFragment(); });

  // ---- Keys. Text keys by the character typed, the others by their place; the program's keys
  // are kept from the browser, wherever the focus is, unless a text field is being edited. A
  // focused control keeps the keys that move between controls and press them. Pasting types
  // the text.
  function editsText(t) {
    if (!t || t == typing) return false;
    if (t.isContentEditable || t.tagName == 'TEXTAREA') return true;
    return t.tagName == 'INPUT' &&
           !/^(button|submit|reset|checkbox|radio|range|color|file|image)$/i.test(t.type);
  }
  function forProgram(e) {
    var t = e.target;
    if (editsText(t)) return false;
    if (t && /^(BUTTON|SELECT|A)$/.test(t.tagName) && !e.ctrlKey && !e.altKey && !e.metaKey) {
      if (e.key == 'Tab' || e.key == 'Enter' || e.key == ' ') return false;
      if (t.tagName == 'SELECT' && /^Arrow(Up|Down)$/.test(e.key)) return false;
    }
    return true;
  }
  document.addEventListener('keydown', function (e) {
    openAudio();
    if (!running || !forProgram(e)) return;
    if (program.pressKey(e)) e.preventDefault();
  });
  document.addEventListener('paste', function (e) {
    if (!running || !forProgram(e)) return;
    var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    if (text) {
      program.typeText(text);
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
  canvas.addEventListener('focus', function () { home = canvas; });
  typing.addEventListener('focus', function () { home = typing; });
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
    if (document.activeElement == b) focusHome();
  });
  var showKeypad = document.getElementById('show-keypad');
  // The keypad and the control that raises the device's keyboard come together.
  function setKeypad(shown) {
    keypad.hidden = !shown;
    document.getElementById('keyboard').hidden = !shown;
    showKeypad.setAttribute('aria-pressed', String(shown));
    document.getElementById('page').classList.toggle('keys', shown);
  }
  setKeypad(window.matchMedia && matchMedia('(pointer: coarse)').matches);

  // ---- The run: from start-up until the break key or an error; then the final screen stays,
  // with the report beside it, until "run again".
  function start() {
    report.textContent = '';
    runAgain.hidden = true;
    window.wireframe.ended = null;
    toldLine = null;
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

  function afterClick(f) {
    return function () { f(); focusHome(); };
  }
  runAgain.addEventListener('click', afterClick(start));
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
    focusHome();
  });
  try {
    var kept = localStorage.getItem(COLOUR_SETTING);
    if (kept && hasColour(kept)) {
      colourChoice.value = kept;
      lit = COLOURS[kept];
    }
  } catch (e) { /* no storage: white */ }
  copyLink.addEventListener('click', afterClick(function () {
    if (!link) return;
    var say = function (text) { copied.textContent = text; };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(function () { say('Link copied'); },
                                               function () { say(link); });
    else say(link);
  }));
  document.getElementById('fullscreen').addEventListener('click', afterClick(function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen();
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
  createWireframe({ host: host }).then(function (module) {
    program = module;
    window.wireframe.module = module;
    window.wireframe.start = start;
    start();
    focusHome();
    typeFragment();
  });
})();
