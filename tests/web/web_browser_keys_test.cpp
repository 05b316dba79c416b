// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>

#include "platform/keys/keys.hpp"
#include "platform/web/browser_keys.hpp"
#include "platform/web/page_machine.hpp"

namespace wf {
namespace {

// Checks how a key press reported by a browser becomes a key of the program, the break key or
// nothing, and that key events survive being encoded for the page. The modifiers are separate
// bits, so a row can join them with |, and press() spreads them into the flags of a
// BrowserKeyPress. Two tables of presses then go through browser_key(): one lists the result
// wanted for each press, the other holds presses that must be left to the browser. The last test
// uses page_key alone.
enum Mods { none = 0, ctrl = 1, alt = 2, shift = 4, meta = 8, alt_graph = 16 };

// The flags are passed by position, so their order here has to follow that of BrowserKeyPress.
// `key` is what the layout produces and `code` is the physical key.
BrowserKeyPress press(std::string_view key, std::string_view code, int mods = none) {
  return {key,
          code,
          (mods & ctrl) != 0,
          (mods & alt) != 0,
          (mods & shift) != 0,
          (mods & meta) != 0,
          (mods & alt_graph) != 0};
}

// The lookup is dereferenced unchecked, so the name must be one the key table knows: "Esc", not
// the browser's "Escape".
BrowserKey key(const char* name) { return {BrowserAction::key, *key_for_name(name)}; }
BrowserKey text(char c) { return {BrowserAction::key, *key_for_char(c)}; }
// The key part is left empty, and the table test compares it too, so a break must come back
// without a key.
const BrowserKey brk{BrowserAction::break_key, {}};

TEST(BrowserKeys, EveryKeyOfTheTablesAndTheBreakKey) {
  struct Case {
    BrowserKeyPress press;
    BrowserKey want;
    const char* what;
  };
  // Rows that differ in one respect show which input decides. Ctrl with "a" on KeyQ gives Ctrl+A,
  // so the character wins over the position, but a non-Latin character on KeyC still gives the
  // break key through its position. AltGr wins over Ctrl and Alt reported with it.
  const Case cases[] = {
      {press("1", "Digit1"), text('1'), "a digit"},
      {press("E", "KeyE", shift), text('E'), "a capital"},
      {press(",", "Comma"), text(','), "the comma"},
      {press(" ", "Space"), text(' '), "the space bar"},
      // The layout decides the character: a German keyboard's Z is where the US Y is.
      {press("z", "KeyY"), text('z'), "text by the character typed"},
      {press("@", "KeyQ", alt_graph), text('@'), "an AltGr character"},
      {press("{", "Digit7", ctrl | alt | alt_graph), text('{'), "AltGr reported as Ctrl+Alt"},
      {press("Enter", "Enter"), key("Enter"), "Enter"},
      {press("Enter", "NumpadEnter"), key("Enter"), "the keypad's Enter"},
      {press("Escape", "Escape"), key("Esc"), "Escape"},
      {press("Tab", "Tab"), key("Tab"), "Tab"},
      {press("Backspace", "Backspace"), key("Bksp"), "Backspace"},
      {press("ArrowLeft", "ArrowLeft"), key("Left"), "Left"},
      {press("ArrowLeft", "Numpad4"), key("Left"), "the keypad without Num Lock"},
      {press("4", "Numpad4"), text('4'), "the keypad with Num Lock"},
      {press("Insert", "Insert"), key("Ins"), "Insert"},
      {press("Delete", "Delete"), key("Del"), "Delete"},
      {press("PageDown", "PageDown"), key("PgDn"), "Page Down"},
      {press("F10", "F10"), key("F10"), "F10"},
      {press("ArrowLeft", "ArrowLeft", ctrl), key("Ctrl+Left"), "Ctrl+Left"},
      {press("End", "End", ctrl), key("Ctrl+End"), "Ctrl+End"},
      {press("PageDown", "PageDown", ctrl), key("Ctrl+PgDn"), "Ctrl+Page Down"},
      {press("Enter", "Enter", ctrl), {BrowserAction::key, {0x0A, 0x1C}}, "Ctrl+Enter"},
      {press("Backspace", "Backspace", ctrl), {BrowserAction::key, {0x7F, 0x0E}}, "Ctrl+Bksp"},
      {press("e", "KeyE", ctrl), key("Ctrl+E"), "Ctrl+E"},
      {press("a", "KeyQ", ctrl), key("Ctrl+A"), "Ctrl+letter by the layout's letter"},
      {press("c", "KeyC", ctrl), brk, "Ctrl+C"},
      {press("C", "KeyC", ctrl | shift), brk, "Ctrl+Shift+C"},
      {press("\xd1\x81", "KeyC", ctrl), brk, "Ctrl+C on a layout without Latin letters"},
      {press("Pause", "Pause", ctrl), brk, "Ctrl+Pause"},
      {press("Cancel", "Pause", ctrl), brk, "Ctrl+Pause reported as Cancel"},
  };
  for (const auto& c : cases) {
    // Action and key are checked separately, and `what` names the failing row.
    BrowserKey got = browser_key(c.press);
    EXPECT_EQ(got.action, c.want.action) << c.what;
    EXPECT_EQ(got.key, c.want.key) << c.what;
  }
}

TEST(BrowserKeys, KeysThatAreNotTheProgramsStayWithTheBrowser) {
  // Several rows are near neighbours of accepted ones: Ctrl+V against Ctrl+E, Pause alone against
  // Ctrl+Pause, F11 against F10.
  const BrowserKeyPress cases[] = {
      press("v", "KeyV", ctrl),            // the browser's paste types the text instead
      press("s", "KeyS", alt),             // Alt combinations
      press("r", "KeyR", meta),            // the system's keys
      press("F11", "F11"),                 // full screen
      press("F12", "F12"),                 // the browser's tools
      press("Shift", "ShiftLeft", shift),  // modifiers alone
      press("\xc3\xa9", "Digit2"),         // a character the PC's keys have no key for
      press("Dead", "BracketLeft"),        // the first half of a composed character
      press("ArrowUp", "ArrowUp", ctrl),   // Ctrl with a key that has no Ctrl code
      press("Pause", "Pause"),             // Pause alone
      press("Unidentified", ""),
  };
  for (const auto& c : cases) {
    // Only the action is compared; the key that comes with `none` is left open.
    EXPECT_EQ(browser_key(c).action, BrowserAction::none) << c.key << " " << c.code;
  }
}

TEST(PageKeys, EventsSurviveTheirEncoding) {
  KeyEvent k = page_key::decode(page_key::encode(page_key::key, {0xE0, 0x4B}));
  EXPECT_EQ(k.kind, KeyEvent::Kind::key);
  // The extra parentheses are needed: braces do not shield a comma from the macro, which would
  // otherwise see three arguments.
  EXPECT_EQ(k.key, (KeyPair{0xE0, 0x4B}));
  EXPECT_EQ(page_key::decode(page_key::encode(page_key::break_key)).kind,
            KeyEvent::Kind::break_key);
  EXPECT_EQ(page_key::decode(page_key::encode(page_key::ended)).kind, KeyEvent::Kind::ended);
}

}  // namespace
}  // namespace wf
