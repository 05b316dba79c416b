// SPDX-License-Identifier: MIT
// The order of what reaches a keyboard, as every back end hands it to the program: one table of
// what happened and what the reads then get.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/keys/key_rules.hpp"
#include "platform/keys/keys.hpp"

namespace wf {
namespace {

// What happened, one letter each: a digit or comma is that key typed, B the break key, C the
// window closed (or the terminal hung up), S an ending signal, U the script used up with a
// keyboard to take over, E the script used up with none, G a script begun (a link the page is
// given), D the input done once the keys typed so far are read.
void happen(KeyRules& rules, char what) {
  switch (what) {
    case 'B':
      rules.press_break();
      break;
    case 'C':
      rules.close();
      break;
    case 'S':
      rules.end_by_signal();
      break;
    case 'U':
      rules.script_used_up(true);
      break;
    case 'E':
      rules.script_used_up(false);
      break;
    case 'G':
      rules.begin_script();
      break;
    case 'D':
      rules.end_after_typed();
      break;
    default:
      ASSERT_TRUE(rules.type(*key_for_char(what)));
  }
}

// What the reads get until nothing more is decided: a key as its character, b the break, e the
// end (read twice, as it stays), s the script's turn.
std::string reads(KeyRules& rules) {
  std::string got;
  for (int n = 0; n < 20; ++n) {
    if (rules.script_turn()) return got + 's';
    const auto event = rules.take();
    if (!event) return got;
    switch (event->kind) {
      case KeyEvent::Kind::key:
        got += char(event->key.code);
        break;
      case KeyEvent::Kind::break_key:
        got += 'b';
        break;
      case KeyEvent::Kind::ended:
        got += 'e';
        if (rules.take()->kind != KeyEvent::Kind::ended) return got + '!';
        return got;
    }
  }
  return got + "...";
}

struct Case {
  bool scripted;
  std::string_view happened;
  std::string_view read;
  bool ran_out = false;
};

TEST(KeyRules, OneOrderForEveryKeyboard) {
  const Case cases[] = {
      {false, "", ""},          {false, "12,3", "12,3"},  // typed keys in order
      {false, "12B3", "b3"},     // the break in place of the keys before it
      {false, "1BB2", "b2"},     // two breaks before a read are one
      {false, "12C", "e"},       // closed: the keys waiting are not read
      {false, "1B2C", "e"},      // nor the break
      {false, "12S", "e"},       // an ending signal ends it at once
      {false, "C1B", "e"},       // nothing after the end
      {true, "", "s"},           // a script types first
      {true, "12", "s"},         // keys typed meanwhile wait for it
      {true, "12B", "bs"},       // the break gets through at once
      {true, "1C", "e"},         // so does closing
      {true, "1S", "e"},         // and a signal
      {true, "12U", "12"},       // the keyboard takes over, keys and all
      {true, "1U2B3", "b3"},     // and types on by the same rules
      {true, "12E", "e", true},  // headless the end of the input
      {true, "SE", "e", false},  // a signal ended it before the script did
      {true, "CE", "e", false},  // so did closing
      {false, "12G3", "12s"},    // a script begun later: the keys typed before it come first
      {false, "12G3U", "123"},   // those typed since wait for its end
      {false, "1G2B3", "bs"},    // the break drops them all and lets the script go on
      {true, "1G2U", "12"},      // begun while one types: one script
      {false, "12D", "12e"},     // the input done after the keys typed so far
      {false, "12D3", "12e"},    // keys typed after that are never read
      {false, "12DB3", "be"},    // the break drops those keys, and the end follows it
      {true, "12D", "s"},        // a script still types first
      {true, "1D2U", "1e"},      // then the keys typed before the end, and the end
      {false, "1GD2U", "1e"},    // likewise for a script begun later
      {false, "D", "e"},         // nothing typed: the end at once
  };
  for (const Case& c : cases) {
    KeyRules rules(c.scripted);
    for (char what : c.happened) happen(rules, what);
    EXPECT_EQ(reads(rules), c.read) << (c.scripted ? "scripted: " : "typed: ") << c.happened;
    EXPECT_EQ(rules.script_ran_out(), c.ran_out) << c.happened;
  }
}

TEST(KeyRules, AWatchTakesTheBreakAndSeesTheEndButLeavesTheKeys) {
  KeyRules rules;
  happen(rules, '1');
  EXPECT_FALSE(rules.take_watched());
  happen(rules, 'B');
  happen(rules, '2');
  EXPECT_EQ(rules.take_watched()->kind, KeyEvent::Kind::break_key);
  EXPECT_FALSE(rules.take_watched());
  EXPECT_EQ(rules.keys_waiting(), 1u);
  happen(rules, 'C');
  EXPECT_EQ(rules.take_watched()->kind, KeyEvent::Kind::ended);
  EXPECT_EQ(rules.take()->kind, KeyEvent::Kind::ended);  // the end stays for the next read
}

TEST(KeyRules, APeekIsWhatTheNextTakeGives) {
  for (std::string_view happened : {"", "12", "1B2", "1C", "1G", "1GU", "1D", "B"}) {
    KeyRules rules;
    for (char what : happened) happen(rules, what);
    for (int n = 0; n < 4; ++n) {
      const auto peeked = rules.peek();
      const auto taken = rules.take();
      ASSERT_EQ(peeked.has_value(), taken.has_value()) << happened;
      if (!taken) break;
      EXPECT_EQ(peeked->kind, taken->kind) << happened;
      EXPECT_EQ(peeked->key.code, taken->key.code) << happened;
    }
  }
}

TEST(KeyRules, AFullTypeAheadDropsKeysButNeverTheBreakOrTheEnd) {
  KeyRules rules;
  for (std::size_t i = 0; i < type_ahead_limit; ++i) ASSERT_TRUE(rules.type(*key_for_char('1')));
  EXPECT_FALSE(rules.type(*key_for_char('2')));
  rules.press_break();
  EXPECT_EQ(reads(rules), "b");
  rules.close();
  EXPECT_EQ(reads(rules), "e");
}

}  // namespace
}  // namespace wf
