// SPDX-License-Identifier: MIT
// The page around the program: the screen on a canvas, the keys, the tones, the buttons.
(function () {
  'use strict';
  var SCREEN_W = 640, SCREEN_H = 200;
  var COLOURS = { white: 0xffffffff, green: 0xff33ff33, amber: 0xff00b0ff };  // ABGR words
  var BLACK = 0xff000000;
  var TICK_SECONDS = 2048 / 1193180;
  var LINE_START_MOMENT = 0;

  var canvas = document.getElementById('screen');
  var box = document.getElementById('screen-box');
  var report = document.getElementById('report');
  var runAgain = document.getElementById('run-again');
  var colourChoice = document.getElementById('colour');
  var context = canvas.getContext('2d', { alpha: false });

  var shown = new Uint8Array(16384);  // the screen memory last shown
  var lit = COLOURS.white;
  var program = null;
  var running = false;  // a run is on: the keys are the program's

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

  // The program may show many screens between two of the browser's frames (keys typed ahead):
  // the canvas is drawn once, for the next frame, with the last of them.
  var drawing = false;
  function drawSoon() {
    if (drawing) return;
    drawing = true;
    requestAnimationFrame(function () {
      drawing = false;
      draw();
    });
  }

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
    t.done();
  }
  var host = {
    show: function (frame, moment) {
      shown.set(frame);
      drawSoon();
      if (moment == LINE_START_MOMENT) window.wireframe.lineStarts++;
    },
    startTone: function (hz, ticks) {
      endTone();
      var seconds = ticks * TICK_SECONDS, t = {};
      t.ended = new Promise(function (resolve) { t.done = resolve; });
      if (audio && audio.state == 'running') {
        var oscillator = audio.createOscillator(), gain = audio.createGain();
        oscillator.type = 'square';
        oscillator.frequency.value = hz;
        gain.gain.value = 0.15;
        oscillator.connect(gain).connect(audio.destination);
        var start = audio.currentTime;
        oscillator.onended = function () { if (tone == t) endTone(); };
        oscillator.start(start);
        oscillator.stop(start + seconds);
        t.oscillator = oscillator;
      } else {
        // No sound yet: the tone still takes its time.
        t.timer = setTimeout(function () { if (tone == t) endTone(); }, seconds * 1000);
      }
      tone = t;
    },
    waitToneEnd: function () { return tone ? tone.ended : null; },
    silence: endTone,
  };

  // ---- Keys. Text keys by the character typed, the others by their place; the program's keys
  // are kept from the browser. Pasting types the text.
  function forProgram(e) {
    var t = e.target;
    return !(t && (t.tagName == 'SELECT' || t.tagName == 'INPUT' || t.tagName == 'TEXTAREA'));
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

  // ---- The run: from start-up until the break key or an error; then the final screen stays,
  // with the report beside it, until "run again".
  function start() {
    report.textContent = '';
    runAgain.hidden = true;
    window.wireframe.ended = null;
    canvas.focus();
    running = true;
    program.run().then(function (end) {
      running = false;
      window.wireframe.ended = end;
      report.textContent = end.kind == 'break_key' ? '*Break*' : end.report;
      runAgain.hidden = false;
    }, function (error) {
      running = false;
      report.textContent = 'The program stopped: ' + error;
      runAgain.hidden = false;
    });
  }

  function afterClick(f) {
    return function () { f(); canvas.focus(); };
  }
  runAgain.addEventListener('click', afterClick(start));
  colourChoice.addEventListener('change', function () {
    lit = COLOURS[colourChoice.value] || COLOURS.white;
    draw();
    canvas.focus();
  });
  document.getElementById('fullscreen').addEventListener('click', afterClick(function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen();
  }));
  document.getElementById('screenshot').addEventListener('click', afterClick(function () {
    draw();
    canvas.toBlob(function (blob) {
      var link = document.createElement('a');
      var stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
      link.href = URL.createObjectURL(blob);
      link.download = 'wireframe-' + stamp + '.png';
      document.body.appendChild(link);
      link.click();
      link.remove();
      URL.revokeObjectURL(link.href);
    }, 'image/png');
  }));

  // What the page's tests and a curious user can read: the program, how the last run ended, and
  // how many times the program has begun a new line.
  window.wireframe = { module: null, ended: null, lineStarts: 0, start: null };
  createWireframe({ host: host }).then(function (module) {
    program = module;
    window.wireframe.module = module;
    window.wireframe.start = start;
    start();
  });
})();
