// SPDX-License-Identifier: MIT
// Key scripts (the notation of --keys) as the key presses a browser would report for them.
'use strict';

const namedCodes = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Bksp: 'Backspace', Left: 'ArrowLeft',
  Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', Home: 'Home', End: 'End',
  Ins: 'Insert', Del: 'Delete', PgUp: 'PageUp', PgDn: 'PageDown',
};
for (let n = 1; n <= 10; n++) namedCodes[`F${n}`] = `F${n}`;

const symbolCodes = {
  ' ': 'Space', ',': 'Comma', '.': 'Period', '-': 'Minus', '+': 'Equal', '=': 'Equal',
  '/': 'Slash', ';': 'Semicolon', "'": 'Quote', '"': 'Quote', '(': 'Digit9', ')': 'Digit0',
  '[': 'BracketLeft', ']': 'BracketRight', '{': 'BracketLeft', '}': 'BracketRight',
  '\\': 'Backslash', '`': 'Backquote', '*': 'Digit8', '!': 'Digit1', '?': 'Slash',
};

// The US keyboard's place of a printable character.
function codeOf(c) {
  if (/[a-z]/i.test(c)) return `Key${c.toUpperCase()}`;
  if (/[0-9]/.test(c)) return `Digit${c}`;
  return symbolCodes[c] || 'Unidentified';
}

function press(key, code, mods = {}) {
  return { key, code, ctrlKey: !!mods.ctrl, altKey: false, shiftKey: !!mods.shift, metaKey: false };
}

function pressForName(name) {
  if (name === 'Break') return press('Pause', 'Pause', { ctrl: true });
  const ctrl = name.startsWith('Ctrl+');
  const base = ctrl ? name.slice(5) : name;
  if (ctrl && /^[A-Z]$/.test(base)) return press(base.toLowerCase(), `Key${base}`, { ctrl });
  const alias = { PgDn: 'PgDn' }[base] || base;
  const code = namedCodes[alias];
  if (!code) throw new Error(`no key {${name}}`);
  return press(code, code, { ctrl });
}

// The presses of a key script, in order.
function keyPresses(script) {
  const out = [];
  for (let i = 0; i < script.length; i++) {
    const c = script[i];
    if (c === '{' && script[i + 1] === '{') {
      out.push(press('{', codeOf('{'), { shift: true }));
      i++;
    } else if (c === '{') {
      const end = script.indexOf('}', i);
      out.push(pressForName(script.slice(i + 1, end)));
      i = end;
    } else if (c === '\n') {
      out.push(press('Enter', 'Enter'));
    } else {
      out.push(press(c, codeOf(c), { shift: /[A-Z!"(){}*?+]/.test(c) }));
    }
  }
  return out;
}

module.exports = { keyPresses };
