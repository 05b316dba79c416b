// SPDX-License-Identifier: MIT
// The keys typed ahead, as the window and the terminal keep them: in order, within the bound,
// and the break key first, in place of every key waiting.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/keys/keys.hpp"
#include "platform/keys/type_ahead.hpp"

namespace wf {
namespace {

KeyPair ch(char c) { return *key_for_char(c); }

TEST(TypeAhead, BreakDropsTheKeysWaitingAndComesFirst) {
  TypeAhead t;
  for (char c : {'1', ',', '2'}) EXPECT_TRUE(t.push(ch(c)));
  EXPECT_FALSE(t.take_break());  // a key comes first: no break waits
  EXPECT_EQ(t.size(), 3u);
  t.press_break();
  EXPECT_TRUE(t.break_pressed());
  EXPECT_EQ(t.size(), 0u);
  ASSERT_TRUE(t.push(ch('9')));  // typed after the break: kept, behind it
  auto b = t.take_break();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->kind, KeyEvent::Kind::break_key);
  EXPECT_FALSE(t.take_break());  // one break each
  auto next = t.take();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->kind, KeyEvent::Kind::key);
  EXPECT_EQ(next->key, ch('9'));
  EXPECT_TRUE(t.empty());
  EXPECT_FALSE(t.take());
  // take() gives a pending break before the keys too.
  t.push(ch('1'));
  t.press_break();
  t.push(ch('2'));
  EXPECT_EQ(t.take()->kind, KeyEvent::Kind::break_key);
  EXPECT_EQ(t.take()->key, ch('2'));
}

TEST(TypeAhead, AFullBufferDropsKeysUntilOneIsReadButTakesTheBreak) {
  TypeAhead t;
  for (std::size_t i = 0; i < type_ahead_limit; ++i) ASSERT_TRUE(t.push(ch('a')));
  EXPECT_FALSE(t.push(ch('b')));  // full: dropped
  EXPECT_EQ(t.size(), type_ahead_limit);
  EXPECT_EQ(t.take()->key, ch('a'));
  EXPECT_TRUE(t.push(ch('b')));
  EXPECT_FALSE(t.push(ch('c')));
  t.press_break();  // the break still gets in, in place of everything
  EXPECT_FALSE(t.empty());
  EXPECT_EQ(t.take()->kind, KeyEvent::Kind::break_key);
  EXPECT_TRUE(t.empty());
}

}  // namespace
}  // namespace wf
