// SPDX-License-Identifier: MIT
// The page's program, taken out of the built page and run in node with a host that records what
// it is asked: the frames shown, the tones, how the run ended. Keys are pressed as the browser
// would report them.
'use strict';
const fs = require('node:fs');
const vm = require('node:vm');

const moments = ['line_start', 'key_wait', 'before_break', 'end'];

// The program's script exactly as the page holds it.
function programFromPage(pagePath) {
  const html = fs.readFileSync(pagePath, 'utf8');
  const m = html.match(/<script id="program">\n([\s\S]*?)\n<\/script>/);
  if (!m) throw new Error(`${pagePath} holds no program`);
  const context = vm.createContext({
    console, performance, setTimeout, clearTimeout, setImmediate, TextDecoder, WebAssembly,
    Uint8Array, process: undefined, require: undefined,
  });
  vm.runInContext(`${m[1]}\nthis.createWireframe = createWireframe;`, context,
                  { filename: pagePath });
  return context.createWireframe;
}

// A host that keeps every frame shown and every tone; tones end at once.
function recordingHost() {
  return {
    frames: [],
    tones: [],
    show(frame, moment) { this.frames.push({ frame: Uint8Array.from(frame), moment: moments[moment] }); },
    startTone(hz, ticks) { this.tones.push([hz, ticks]); },
    toneMsLeft() { return 0; },
    silence() {},
    // The screen a native headless run would keep: the one from before the break text when the
    // keys ran out, else the last one shown.
    finalScreen(inputEnded) {
      const last = (m) => [...this.frames].reverse().find((f) => f.moment === m);
      const f = (inputEnded && last('before_break')) || last('end') || last('before_break');
      return f ? f.frame : new Uint8Array(16384);
    },
  };
}

module.exports = { programFromPage, recordingHost };

// Runs a key script on the program as a person would type it: each key once the program waits
// for one. `endInput`: when the script is used up the input ends (as in a headless run).
async function typeScript(module, presses, { endInput = true } = {}) {
  const machine = module.pageMachine;
  const ask = machine.nextKey;
  let next = 0;
  machine.nextKey = function (wakeUp) {
    ask.call(machine, wakeUp);
    setImmediate(function feed() {
      while (next < presses.length) {
        if (module.pressKey(presses[next++])) return;
      }
      if (endInput) module.endInput();
    });
  };
  try {
    return await module.run();
  } finally {
    machine.nextKey = ask;
  }
}

module.exports.typeScript = typeScript;
