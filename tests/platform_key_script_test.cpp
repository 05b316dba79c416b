// SPDX-License-Identifier: MIT
// Key scripts: what each text types, what is refused and where, the same whatever pieces the text
// arrives in; scripts read from files; and the keyboard that types a script into a run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys/key_script.hpp"
#include "platform/keys/key_script_file.hpp"
#include "platform/keys/keys.hpp"
#include "platform/keys/scripted_keyboard.hpp"
#include "platform/process/run_signals.hpp"

namespace wf {
namespace {

ScriptKey ch(char c) { return {false, *key_for_char(c)}; }
ScriptKey named(const char* name) { return {false, *key_for_name(name)}; }
const ScriptKey brk{true, {}};

struct ScriptCase {
  std::string text;
  std::vector<ScriptKey> keys;
};

const ScriptCase typed_cases[] = {
    {"", {}},
    {"1,2\n", {ch('1'), ch(','), ch('2'), named("Enter")}},
    {"1{Left}{Bksp}3", {ch('1'), named("Left"), named("Bksp"), ch('3')}},
    {"{{x}", {ch('{'), ch('x'), ch('}')}},
    {"{{{Enter}", {ch('{'), named("Enter")}},
    {"{Break}5", {brk, ch('5')}},
    {"a\r\nb", {ch('a'), named("Enter"), ch('b')}},
    {"\t", {named("Tab")}},
    {"{Ctrl+Z}{F10}{Ctrl+PgDn}", {named("Ctrl+Z"), named("F10"), named("Ctrl+PgDn")}},
    {"\xEF\xBB\xBF"
     "1\n",
     {ch('1'), named("Enter")}},  // a byte-order mark at the start
    {"\xEF\xBB\xBF", {}},
};

// Each case is fed whole, then one byte at a time: a piece may end anywhere.
std::vector<ScriptKey> parse_in_bytes(const std::string& text) {
  KeyScriptReader reader;
  for (char c : text) reader.feed({&c, 1});
  return reader.finish();
}

TEST(KeyScript, TypesCharactersNamedKeysAndBraces) {
  for (const auto& c : typed_cases) {
    EXPECT_EQ(parse_key_script(c.text), c.keys) << c.text;
    EXPECT_EQ(parse_in_bytes(c.text), c.keys) << c.text;
  }
}

// A recorded run writes its keys back in the notation: each name must name its key again.
TEST(KeyScript, EveryNamedKeyHasItsNameBack) {
  std::vector<std::string> names{"Enter",      "Esc",       "Tab",      "Bksp",     "Left",
                                 "Right",      "Up",        "Down",     "Home",     "End",
                                 "Ins",        "Del",       "PgUp",     "PgDn",     "Ctrl+Left",
                                 "Ctrl+Right", "Ctrl+Home", "Ctrl+End", "Ctrl+PgDn"};
  for (int n = 1; n <= 10; ++n) names.push_back("F" + std::to_string(n));
  for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string("Ctrl+") + c);
  for (const auto& name : names) EXPECT_EQ(name_for_key(*key_for_name(name)), name);
  for (KeyPair none : {*key_for_char('a'), KeyPair{0, 0x1E}, ctrl_backspace})
    EXPECT_EQ(name_for_key(none), std::nullopt) << int(none.code) << ' ' << int(none.scan);
}

struct BadCase {
  std::string text;
  std::string message;
};

const BadCase bad_cases[] = {
    {"1,2\n{Nope}", "line 2, column 1: the unknown key name {Nope}"},
    {"ab{Enter", "line 1, column 3: a '{' without its closing '}' (write {{ to type a '{')"},
    {"ab{", "line 1, column 3: a '{' without its closing '}' (write {{ to type a '{')"},
    {"{Ent\ner}", "line 1, column 1: a '{' without its closing '}' (write {{ to type a '{')"},
    {"10\xC2\xB0", "line 1, column 3: a character that is not ASCII (\\xC2)"},  // a degree sign
    {"x\x01", "line 1, column 2: a control character (\\x01)"},
    {"\r", "line 1, column 1: a control character (\\x0D)"},
    {"1\r2", "line 1, column 2: a control character (\\x0D)"},
    {"{ctrl+a}", "line 1, column 1: the unknown key name {ctrl+a}"},
    {"{Ctrl+1}", "line 1, column 1: the unknown key name {Ctrl+1}"},
    {"{}", "line 1, column 1: the unknown key name {}"},
    {std::string("1,\0,2", 5), "line 1, column 3: a control character (\\x00)"},
    // An escape sequence in a name would drive the terminal the message is written to.
    {"{\x1B]0;owned\x07}",
     "line 1, column 2: a control character (\\x1B) in the key name {\\x1B..."},
    {"{Left\xC3\xA9}",
     "line 1, column 6: a character that is not ASCII (\\xC3) in the key name "
     "{Left\\xC3..."},
    {"{" + std::string(100000, 'A') + "}",
     "line 1, column 1: the unknown key name {" + std::string(32, 'A') + "..."},
    {"\xEF\xBB", "line 1, column 1: a character that is not ASCII (\\xEF)"},
    {"\xEF"
     "1",
     "line 1, column 1: a character that is not ASCII (\\xEF)"},
    {"1\xEF\xBB\xBF",
     "line 1, column 2: a character that is not ASCII (\\xEF)"},  // not at the start
};

std::string refusal(const std::string& text, bool in_bytes) {
  try {
    in_bytes ? parse_in_bytes(text) : parse_key_script(text);
  } catch (const KeyScriptError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(KeyScript, RefusesWhatCannotBeTypedAndSaysWhere) {
  for (const auto& c : bad_cases) {
    const std::string label = shown_bytes(c.text.substr(0, 40));
    for (bool in_bytes : {false, true}) {
      const std::string message = refusal(c.text, in_bytes);
      EXPECT_EQ(message, c.message) << label;
      // Only printable ASCII, and short whatever the script.
      EXPECT_LT(message.size(), 120u) << label;
      for (char m : message) EXPECT_TRUE(m >= 32 && m < 127) << label;
    }
  }
}

TEST(KeyScript, RefusesTextPastTheLimitAsSoonAsItArrives) {
  KeyScriptReader reader(8);
  reader.feed("1,2,");
  reader.feed("3\n{{");
  EXPECT_THROW(reader.feed("x"), KeyScriptError);
  KeyScriptReader exact(8);
  exact.feed("1,2,3\n{{");
  EXPECT_EQ(exact.finish().size(), 7u);
}

TEST(KeyScript, ShownBytesEscapeAllButPrintableAscii) {
  EXPECT_EQ(shown_bytes(std::string("a\\b\0\x7F\xFF~ ", 8)), "a\\\\b\\x00\\x7F\\xFF~ ");
}

// Scripts read from files and from standard input.
class KeyScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("wf-key-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& text) {
    auto path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string refusal(const std::string& name, bool stdin_closed = false,
                             std::size_t limit = key_script_limit) {
    try {
      KeyScriptSource::open(name, stdin_closed, limit);
    } catch (const KeyScriptError& e) {
      return e.what();
    }
    return "(accepted)";
  }
  // The keys that have come, one by one as a run takes them.
  static std::vector<ScriptKey> keys_so_far(KeyScriptSource& source) {
    std::vector<ScriptKey> keys;
    while (source.next() == KeyScriptSource::State::key) keys.push_back(source.take());
    return keys;
  }

  std::filesystem::path dir_;
};

TEST_F(KeyScriptFile, ReadsAScriptAndNamesItWhenItCannotBeTyped) {
  auto ok = KeyScriptSource::open(file("ok.keys", "7{Break}"));
  EXPECT_EQ(keys_so_far(*ok), (std::vector<ScriptKey>{ch('7'), brk}));
  EXPECT_EQ(ok->next(), KeyScriptSource::State::ended);
  EXPECT_EQ(ok->problem(), "");
  const auto bad = file("bad.keys", "1\n{Nope}");
  EXPECT_EQ(refusal(bad),
            "the key script " + bad + ", line 2, column 1: the unknown key name {Nope}");
}

// The end of a file is its end whatever errno held before: an interruption left there by an
// earlier call is not taken for one of the read's. (Were it, the read would go round for ever:
// the alarm ends the child then.)
TEST_F(KeyScriptFile, TheEndOfAFileIsTheEndWhateverErrnoHeldBefore) {
  const std::string name = file("seven.keys", "7");
  EXPECT_EXIT(
      {
        ::alarm(30);
        errno = EINTR;
        auto source = KeyScriptSource::open(name);
        std::_Exit(keys_so_far(*source) == std::vector<ScriptKey>{ch('7')} ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(KeyScriptFile, WhatCannotBeReadIsRefusedWithTheNameAndTheReason) {
  const std::string missing = (dir_ / "missing").string();
  const std::string folder = dir_.string();
  struct Case {
    std::string name;
    bool stdin_closed;
    std::string message;
  };
  const Case cases[] = {
      {missing, false, "cannot read the key script " + missing + ": No such file or directory"},
      {folder, false, "cannot read the key script " + folder + ": Is a directory"},
      {"/proc/self/mem", false, "cannot read the key script /proc/self/mem: Input/output error"},
      {"-", true, "cannot read the key script - (standard input): standard input is closed"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.name, c.stdin_closed), c.message);
}

TEST_F(KeyScriptFile, StandardInputOpenForWritingOnlyIsRefused) {
  const int saved = ::dup(0);
  const int write_only = ::open(file("in", "").c_str(), O_WRONLY);
  ::dup2(write_only, 0);
  const std::string message = refusal("-");
  ::dup2(saved, 0);
  ::close(saved);
  ::close(write_only);
  EXPECT_EQ(message,
            "cannot read the key script - (standard input): standard input is open for "
            "writing only");
}

// What this process has read so far, in bytes (the kernel's count of what its reads returned);
// nothing where the kernel keeps no such count.
std::optional<unsigned long long> bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string field;
  unsigned long long value = 0;
  while (io >> field >> value)
    if (field == "rchar:") return value;
  return std::nullopt;
}

TEST_F(KeyScriptFile, EndlessSourcesAreRefusedAtOnce) {
  // Refused "at once" is counted in what was read, not in time: a zero byte in the first piece
  // of an endless source is read no further, and a long text no further than its limit and
  // the piece that crosses it. (A reader that went on would not come back at all.)
  constexpr unsigned long long piece = 64 * 1024;
  constexpr unsigned long long slack = 4096;  // what reading the count itself adds
  const auto before_zero = bytes_read_so_far();
  if (!before_zero) GTEST_SKIP() << "this kernel keeps no count of the bytes read (/proc/self/io)";
  EXPECT_EQ(refusal("/dev/zero"),
            "the key script /dev/zero, line 1, column 1: a control character (\\x00)");
  EXPECT_LE(*bytes_read_so_far() - *before_zero, piece + slack);
  const auto big = file("big.keys", std::string(1 << 20, '1'));
  const auto before_big = bytes_read_so_far();
  EXPECT_EQ(refusal(big, false, 100000),
            "the key script " + big +
                ", line 1, column 65537: more text than a key script may hold (100000 bytes)");
  EXPECT_LE(*bytes_read_so_far() - *before_big, 100000 + piece + slack);
}

// Standard input a pipe: what has come is checked before the run, the rest is typed as it
// arrives; a bad byte that arrives later ends the script there and says where, and the end of
// the pipe ends it plainly.
TEST_F(KeyScriptFile, APipeIsTypedAsItArrives) {
  using State = KeyScriptSource::State;
  const int saved = ::dup(0);
  auto on_stdin = [](std::string_view first) {
    int p[2];
    EXPECT_EQ(::pipe(p), 0);
    ::dup2(p[0], 0);
    ::close(p[0]);
    EXPECT_EQ(::write(p[1], first.data(), first.size()), ssize_t(first.size()));
    return p[1];
  };
  int writer = on_stdin("\x01");
  EXPECT_EQ(refusal("-"),
            "the key script - (standard input), line 1, column 1: a control character (\\x01)");
  ::close(writer);
  for (const bool bad_later : {true, false}) {
    writer = on_stdin("12");
    auto source = KeyScriptSource::open("-");
    EXPECT_EQ(keys_so_far(*source), (std::vector<ScriptKey>{ch('1'), ch('2')}));
    EXPECT_EQ(source->next(), State::waiting);
    const std::string_view more = bad_later ? "3\n\x01" : "3";
    EXPECT_EQ(::write(writer, more.data(), more.size()), ssize_t(more.size()));
    if (!bad_later) {
      ::close(writer);
      EXPECT_EQ(keys_so_far(*source), (std::vector<ScriptKey>{ch('3')}));
    }
    EXPECT_EQ(source->next(), State::ended);
    EXPECT_EQ(source->problem(), bad_later ? "the key script - (standard input), line 2, column "
                                             "1: a control character (\\x01)"
                                           : "");
    if (bad_later) ::close(writer);
  }
  ::dup2(saved, 0);
  ::close(saved);
}

// A pipe is read no further while a few pieces of it wait to be typed: its writer waits, and
// what the source holds stays within a bound however long the script.
TEST_F(KeyScriptFile, APipeIsReadNoFurtherWhileAFewPiecesWait) {
  int p[2];
  ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(p[1], F_SETFL, O_NONBLOCK), 0);
  const std::string line(4096, '1');
  std::size_t written = 0;
  const auto fill = [&] {
    while (::write(p[1], line.data(), line.size()) > 0) written += line.size();
  };
  fill();
  auto source = KeyScriptSource::open("/dev/fd/" + std::to_string(p[0]));
  // Each look at the script takes in what has come, and the writer fills the pipe again; no
  // key is taken, so nothing of what was taken in is typed meanwhile.
  for (int look = 0; look < 200; ++look) {
    ASSERT_EQ(source->next(), KeyScriptSource::State::key);
    fill();
  }
  EXPECT_LT(written, std::size_t(1) << 20) << "the pipe was read as long as it was readable";
  // What waits is typed whole, in order, and the pipe's end is the script's.
  ::close(p[1]);
  std::size_t typed = 0;
  while (source->next() == KeyScriptSource::State::key) {
    ASSERT_EQ(source->take(), ch('1'));
    ++typed;
  }
  EXPECT_EQ(typed, written);
  EXPECT_EQ(source->problem(), "");
  ::close(p[0]);
}

// A file is typed as far as it was checked: what is written to it during the run (unchecked,
// and never seen by the check) is not typed.
TEST_F(KeyScriptFile, AFileThatGrowsIsTypedOnlyAsFarAsItWasChecked) {
  const std::string name = file("growing.keys", "12");
  auto source = KeyScriptSource::open(name);
  std::ofstream(name, std::ios::binary | std::ios::app) << "3{Nope}\x01";
  EXPECT_EQ(keys_so_far(*source), (std::vector<ScriptKey>{ch('1'), ch('2')}));
  EXPECT_EQ(source->next(), KeyScriptSource::State::ended);
  EXPECT_EQ(source->problem(), "");
}

// The keyboard that types a script into a run.
KeyEvent key_event(char c) { return {KeyEvent::Kind::key, *key_for_char(c)}; }
bool same(const KeyEvent& a, const KeyEvent& b) { return a.kind == b.kind && a.key == b.key; }

// A live keyboard whose `watch` and `wait_key` give what the test has lined up, and which
// records the pause of every watch.
class FakeLive final : public LiveKeyboard {
 public:
  std::optional<KeyEvent> watch(int ms) override {
    watches.push_back(ms);
    if (watched.empty()) return std::nullopt;
    auto e = watched.front();
    watched.pop_front();
    return e;
  }
  KeyEvent wait_key() override {
    ++waits;
    if (typed.empty()) return {KeyEvent::Kind::ended, {}};
    auto e = typed.front();
    typed.pop_front();
    return e;
  }
  std::deque<std::optional<KeyEvent>> watched;
  std::deque<KeyEvent> typed;
  std::vector<int> watches;
  int waits = 0;
};

TEST(ScriptedKeyboard, HeadlessTypesTheScriptThenTheInputEnds) {
  ScriptedKeyboard kb(parse_key_script("7{Break}"), nullptr, true, 0);
  EXPECT_TRUE(same(kb.wait_key(), key_event('7')));
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::break_key);
  EXPECT_FALSE(kb.script_ran_out());
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);
  EXPECT_TRUE(kb.script_ran_out());
}

TEST(ScriptedKeyboard, TypesIntoTheLiveKeyboardAfterEachPauseThenHandsOver) {
  FakeLive live;
  live.typed = {key_event('9')};
  ScriptedKeyboard kb(parse_key_script("12"), &live, true, 20);
  EXPECT_TRUE(same(kb.wait_key(), key_event('1')));
  EXPECT_TRUE(same(kb.wait_key(), key_event('2')));
  EXPECT_EQ(live.watches, (std::vector<int>{20, 20}));
  EXPECT_EQ(live.waits, 0);
  EXPECT_TRUE(same(kb.wait_key(), key_event('9')));      // the person types on
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);  // the window closed
  EXPECT_EQ(live.waits, 2);
  EXPECT_FALSE(kb.script_ran_out());
}

TEST(ScriptedKeyboard, ABreakOrTheEndFromTheLiveKeyboardComesBeforeTheNextScriptedKey) {
  for (auto kind : {KeyEvent::Kind::break_key, KeyEvent::Kind::ended}) {
    FakeLive live;
    live.watched = {std::nullopt, KeyEvent{kind, {}}};
    ScriptedKeyboard kb(parse_key_script("123"), &live, true, 5);
    EXPECT_TRUE(same(kb.wait_key(), key_event('1')));
    EXPECT_EQ(kb.wait_key().kind, kind);
    if (kind == KeyEvent::Kind::break_key)
      EXPECT_TRUE(same(kb.wait_key(), key_event('2')));  // the run ends on the break in practice
    else
      EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);  // and nothing after the end
    EXPECT_FALSE(kb.script_ran_out());
  }
}

TEST(ScriptedKeyboard, WithoutAKeyboardToTakeOverTheScriptsEndIsTheEndOfTheInput) {
  FakeLive live;
  ScriptedKeyboard kb(parse_key_script("1"), &live, false, 20);
  EXPECT_TRUE(same(kb.wait_key(), key_event('1')));
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);
  EXPECT_TRUE(kb.script_ran_out());
  EXPECT_EQ(live.waits, 0);
  EXPECT_EQ(live.watches, (std::vector<int>{20, 0}));  // a break waiting still counts
}

TEST(ScriptedKeyboard, HeadlessAnInterruptIsTheBreakKeyAndAnEndingSignalEndsTheInput) {
  run_signals::install();
  ScriptedKeyboard kb(parse_key_script("123"), nullptr, true, 0);
  EXPECT_TRUE(same(kb.wait_key(), key_event('1')));
  ::raise(SIGINT);
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::break_key);
  EXPECT_TRUE(same(kb.wait_key(), key_event('2')));
  ::raise(SIGUSR2);
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::ended);
  EXPECT_FALSE(kb.script_ran_out());
}

TEST(ScriptedKeyboard, HeadlessAPauseIsCutShortByASignal) {
  run_signals::install();
  ScriptedKeyboard kb(parse_key_script("12"), nullptr, true, 600000);  // ten minutes a key
  ::raise(SIGINT);
  EXPECT_EQ(kb.wait_key().kind, KeyEvent::Kind::break_key);
}

}  // namespace
}  // namespace wf
