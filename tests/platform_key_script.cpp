/*
 * Checks the path from script text to key events. Key lookups turn a character or a name into a
 * code and scan pair, the parser builds a list of keys from those pairs or throws with a line and
 * column, and the headless keyboard hands the list out one event at a time. The expected lists are
 * built with the same lookups the parser is compared against, so the table tests at the end pin
 * the pairs themselves to literal values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/script_keyboard.hpp"
#include "platform/key_script.hpp"
#include "platform/keys.hpp"

namespace wf {
namespace {

// The lookup result is dereferenced unchecked, so pass only characters that have a key; the same
// holds for names below.
ScriptKey ch(char c) { return {false, *key_for_char(c)}; }
ScriptKey named(const char* name) { return {false, *key_for_name(name)}; }
// A break is marked by the flag alone and its key pair stays empty.
const ScriptKey brk{true, {}};

struct ScriptCase {
  const char* text;
  std::vector<ScriptKey> keys;
};

TEST(KeyScript, TypesCharactersNamedKeysAndBraces) {
  // Braces pair from the left: in "{{{Enter}" the first two type one '{' and the third opens the
  // name. A '}' outside a name types itself, and "\r\n" gives a single Enter.
  const ScriptCase cases[] = {
      {"", {}},
      {"1,2\n", {ch('1'), ch(','), ch('2'), named("Enter")}},
      {"1{Left}{Bksp}3", {ch('1'), named("Left"), named("Bksp"), ch('3')}},
      {"{{x}", {ch('{'), ch('x'), ch('}')}},
      {"{{{Enter}", {ch('{'), named("Enter")}},
      {"{Break}5", {brk, ch('5')}},
      {"a\r\nb", {ch('a'), named("Enter"), ch('b')}},
      {"\t", {named("Tab")}},
      {"{Ctrl+Z}{F10}{Ctrl+PgDn}", {named("Ctrl+Z"), named("F10"), named("Ctrl+PgDn")}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_key_script(c.text), c.keys) << c.text;
}

TEST(KeyScript, RefusesWhatCannotBeTypedAndSaysWhere) {
  struct Bad {
    std::string text;
    const char* place;
  };
  // Columns count from 1 and restart after a newline. A bad name is placed at its opening brace,
  // so "ab{Enter" reports column 3.
  const Bad cases[] = {
      {"1,2\n{Nope}", "line 2, column 1"}, {"ab{Enter", "line 1, column 3"},
      {"{Ent\ner}", "line 1, column 1"},   {"10\xC2\xB0", "line 1, column 3"},  // a degree sign
      {"x\x01", "line 1, column 2"},       {"\r", "line 1, column 1"},
      {"{ctrl+a}", "line 1, column 1"},    {"{Ctrl+1}", "line 1, column 1"},
      {"{}", "line 1, column 1"},
  };
  for (const auto& c : cases) {
    try {
      parse_key_script(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.place), std::string::npos) << e.what();
    }
  }
}

TEST(KeyScript, KeyboardTypesTheScriptThenReportsTheEnd) {
  ScriptKeyboard kb(parse_key_script("7{Break}"));
  EXPECT_FALSE(kb.input_ended());
  auto first = kb.wait_key();
  EXPECT_EQ(first.kind, KeyEvent::Kind::key);
  EXPECT_EQ(first.key, (KeyPair{'7', 0x08}));
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::break_key);
  // Taking the last scripted key does not end the input; that shows only once a wait has returned
  // the ended event, which then repeats.
  EXPECT_FALSE(kb.input_ended());
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);
  EXPECT_TRUE(kb.input_ended());
}

// The line editor knows extended keys by these scan codes and control keys by their codes.
TEST(KeyTable, NamesGiveThePcKeyPairs) {
  struct Case {
    const char* name;
    KeyPair key;
  };
  const Case cases[] = {
      {"Left", {0, 0x4B}},      {"Right", {0, 0x4D}},     {"Ctrl+Right", {0, 0x74}},
      {"Ctrl+Left", {0, 0x73}}, {"Ctrl+PgDn", {0, 0x76}}, {"Ins", {0, 0x52}},
      {"Del", {0, 0x53}},       {"End", {0, 0x4F}},       {"Ctrl+End", {0, 0x75}},
      {"Home", {0, 0x47}},      {"Ctrl+Home", {0, 0x77}}, {"Up", {0, 0x48}},
      {"Down", {0, 0x50}},      {"PgUp", {0, 0x49}},      {"PgDn", {0, 0x51}},
      {"F1", {0, 0x3B}},        {"F10", {0, 0x44}},       {"Enter", {0x0D, 0x1C}},
      {"Esc", {0x1B, 0x01}},    {"Tab", {0x09, 0x0F}},    {"Bksp", {0x08, 0x0E}},
      {"Ctrl+A", {0x01, 0x1E}}, {"Ctrl+C", {0x03, 0x2E}}, {"Ctrl+E", {0x05, 0x12}},
      {"Ctrl+J", {0x0A, 0x24}}, {"Ctrl+R", {0x12, 0x13}}, {"Ctrl+Z", {0x1A, 0x2C}},
  };
  for (const auto& c : cases) {
    auto key = key_for_name(c.name);
    // ASSERT leaves the test here, before the dereference below could touch an empty result.
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
  // Names are case-sensitive. "Break" has no key pair, although a script accepts {Break}.
  for (const char* unknown : {"", "F11", "Ctrl+", "Ctrl+AB", "Shift+A", "enter", "Break"})
    EXPECT_FALSE(key_for_name(unknown)) << unknown;
}

TEST(KeyTable, EveryPrintableCharacterHasItsKey) {
  for (int c = 0; c < 256; ++c) {
    // Where char is signed, values from 128 up arrive negative and must still find no key.
    auto key = key_for_char(char(c));
    if (c < 32 || c > 126) {
      EXPECT_FALSE(key) << c;
      continue;
    }
    ASSERT_TRUE(key) << c;
    EXPECT_EQ(key->code, c);
    EXPECT_NE(key->scan, 0) << c;
  }
  // Shifted and unshifted characters of one key share its scan code.
  EXPECT_EQ(key_for_char('a')->scan, key_for_char('A')->scan);
  EXPECT_EQ(key_for_char(',')->scan, 0x33);
  EXPECT_EQ(key_for_char(' ')->scan, 0x39);
}

}  // namespace
}  // namespace wf
