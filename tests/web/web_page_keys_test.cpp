// SPDX-License-Identifier: MIT
// The keys of a run in the page: what the page pushes (key presses, a link's script, the break
// key, the end of its input) and what the program's reads then get.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_script.hpp"
#include "platform/keys/keys.hpp"
#include "platform/web/page_keys.hpp"

namespace wf {
namespace {

// What the page pushed: a digit or comma is that key typed, B the break key, D the end of the
// input, and [..] a link's script of the keys inside (b in it its {Break}).
void push(PageKeys& keys, std::string_view pushed) {
  for (std::size_t i = 0; i < pushed.size(); ++i) {
    if (pushed[i] == '[') {
      std::vector<ScriptKey> script;
      for (++i; pushed[i] != ']'; ++i)
        script.push_back(pushed[i] == 'b' ? ScriptKey{true, {}}
                                          : ScriptKey{false, *key_for_char(pushed[i])});
      keys.type_script(script);
    } else if (pushed[i] == 'B') {
      keys.press_break();
    } else if (pushed[i] == 'D') {
      keys.end_input();
    } else {
      ASSERT_TRUE(keys.type(*key_for_char(pushed[i])));
    }
  }
}

// The reads until none has its key: a key as its character, b the break, e the end.
std::string reads(PageKeys& keys) {
  std::string got;
  for (int n = 0; n < 20; ++n) {
    const auto next = keys.take();
    if (!next) return got;
    if (next->kind == KeyEvent::Kind::ended) return got + 'e';
    got += next->kind == KeyEvent::Kind::break_key ? 'b' : char(next->key.code);
  }
  return got + "...";
}

TEST(PageKeys, TypedKeysAndLinksInOneOrder) {
  const struct {
    std::string_view pushed, read;
  } cases[] = {
      {"12,3", "12,3"},
      {"12[34]5", "12345"},    // a link after the keys typed so far; those typed later wait
      {"[12]3[45]", "12453"},  // a second link while the first types goes on from it
      {"1[23]B4", "b234"},     // the break in place of the keys typed; the script goes on
      {"[1b2]3", "1b23"},      // a script's own break is read in its turn
      {"1[23]D4", "123e"},     // the end after the keys typed and the script
      {"12BD", "be"},
      {"[]1", "1"},  // an empty script types nothing
  };
  for (const auto& c : cases) {
    PageKeys keys;
    push(keys, c.pushed);
    EXPECT_EQ(reads(keys), c.read) << c.pushed;
  }
}

TEST(PageKeys, ALinkIsTypedWholeHoweverLongAndKeysTypedMeanwhileStillFit) {
  PageKeys keys;
  std::vector<ScriptKey> script(type_ahead_limit + 10, ScriptKey{false, *key_for_char('1')});
  keys.type_script(script);
  EXPECT_EQ(keys.waiting(), script.size());
  for (std::size_t i = 0; i < type_ahead_limit; ++i) ASSERT_TRUE(keys.type(*key_for_char('2')));
  EXPECT_FALSE(keys.type(*key_for_char('3')));  // only keys typed count against the bound
  std::size_t ones = 0;
  while (keys.peek() && keys.take()->key.code == '1') ++ones;
  EXPECT_EQ(ones, script.size());
}

TEST(PageKeys, AWatchSeesTheBreakOfAScriptInItsTurnAndTheEnd) {
  PageKeys keys;
  push(keys, "1[2b]");
  EXPECT_FALSE(keys.watched_waits());  // the typed 1 comes first
  EXPECT_EQ(keys.take()->key.code, '1');
  EXPECT_FALSE(keys.take_watched());  // then the script's 2: no break yet
  EXPECT_EQ(keys.take()->key.code, '2');
  ASSERT_TRUE(keys.watched_waits());
  EXPECT_EQ(keys.take_watched()->kind, KeyEvent::Kind::break_key);
  EXPECT_EQ(keys.waiting(), 0u);
  keys.end_input();
  EXPECT_EQ(keys.take_watched()->kind, KeyEvent::Kind::ended);
  EXPECT_EQ(keys.take()->kind, KeyEvent::Kind::ended);  // left for the next read
  keys.reset();
  EXPECT_FALSE(keys.peek());
}

}  // namespace
}  // namespace wf
