// SPDX-License-Identifier: MIT
#pragma once
// The keys of a run in the page: the same key rules as every keyboard's (key_rules.hpp), with
// the keys of the scripts the page's links type. The page pushes what happened (a key press,
// the break key, a link's script, the end of its input) and the program takes its next key
// from here. A script's keys are held apart, so that a link with more keys than the type-ahead
// holds is typed to its end.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "machine/keyboard.hpp"
#include "platform/keys/key_rules.hpp"
#include "platform/keys/key_script.hpp"

namespace wf {

class PageKeys {
 public:
  // A new run: nothing typed, no script.
  void reset();

  // False when the key was dropped (the type-ahead is full).
  bool type(KeyPair key) { return rules_->type(key); }
  void press_break() noexcept { rules_->press_break(); }
  // The input ends once the keys typed so far (and a script typing) are read.
  void end_input() noexcept { rules_->end_after_typed(); }
  // A link's script begins to type, after the keys typed so far (or goes on after the script
  // that types); keys typed from now on wait for its end.
  void type_script(std::span<const ScriptKey> keys);

  // The next key read: the end, the break, a script's key or a typed key; nothing while none
  // is there.
  std::optional<KeyEvent> take();
  // What `take` would give now, left in place.
  std::optional<KeyEvent> peek();
  // The break (taken) or the end (left), as a tone's wait watches for them; a script's break in
  // its turn is one too.
  std::optional<KeyEvent> take_watched();
  bool watched_waits();
  // Key events not yet read: typed keys, a script's, the break or the end.
  std::size_t waiting() const noexcept;

 private:
  // A script used up hands over to the keys typed meanwhile.
  void settle();
  bool script_break_next();

  // Made afresh for each run.
  std::optional<KeyRules> rules_{std::in_place};
  // The script's keys not yet read: script_[next_] on.
  std::vector<ScriptKey> script_;
  std::size_t next_ = 0;
};

// The keys of the page's run.
PageKeys& page_keys();

}  // namespace wf
