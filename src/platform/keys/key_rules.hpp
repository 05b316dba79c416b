// SPDX-License-Identifier: MIT
#pragma once
// The one order in which what reaches a keyboard is handed to the program, whatever the keyboard
// (a key script, the terminal, the window): the back ends only push what happened, and every key
// read asks this core what comes next. The order, strongest first:
//
//   1. an ending signal: the input has ended, at once and for good (nothing waiting is read);
//   2. the input closed (the window closed, the terminal hung up, or a key script used up with no
//      keyboard to type on after it): ended at once and for good, the keys waiting dropped, as
//      nothing typed can be seen any more;
//   3. the break key (typed, a script's {Break}, or SIGINT): read next, in place of every key
//      typed before it; keys typed after it wait behind it;
//   4. while a key script types, its next key: keys typed meanwhile wait for the script's end
//      (a script begun later, as a link the page is given, comes after the keys typed before);
//   5. the keys typed, in order, within the type-ahead's bound.
//
// Headless the end of the script is thus the end of the input, which the program takes as the
// break key at that moment; in a window or a terminal the keyboard takes over with what was
// typed meanwhile.
#include <optional>

#include "machine/keyboard.hpp"
#include "platform/keys/type_ahead.hpp"

namespace wf {

class KeyRules {
 public:
  // `scripted`: a key script types first; its keys come before the keys typed.
  explicit KeyRules(bool scripted = false) noexcept : scripting_(scripted) {}

  // A key script begins to type now: the keys typed before it are read first, those typed from
  // now on wait for its end. One begun while another types goes on from it.
  void begin_script() noexcept;

  // What happened. `type` is false when the key was dropped (the type-ahead is full).
  bool type(KeyPair key) { return keys_.push(key); }
  void press_break() noexcept;
  void close() noexcept { closed_ = true; }
  void end_by_signal() noexcept { signalled_ = true; }
  // The script is used up: the keys typed follow it, or with no keyboard to type on the input
  // ends there.
  void script_used_up(bool keyboard_takes_over) noexcept;
  // The input ends once the keys typed so far are read (a script before them first); keys typed
  // after this are never read. A break in between drops those keys, and the end follows it.
  void end_after_typed() noexcept;

  // What the next key read gets now: the end, the break or a typed key; nothing while neither
  // is there, or while it is the script's turn (`script_turn`).
  std::optional<KeyEvent> take();
  // What `take` would give now, left in place.
  std::optional<KeyEvent> peek() const;
  // The end or the break, as a tone's wait watches for them: a break is taken, the end stays;
  // keys stay.
  std::optional<KeyEvent> take_watched();
  // The break or the end would be read next (a key waiting is no such thing).
  bool watched_waits() const noexcept { return ended() || keys_.break_pressed(); }
  // Whether the script's next key is the one read next.
  bool script_turn() const noexcept { return scripting_ && ahead_ == 0 && !watched_waits(); }
  bool ended() const noexcept { return signalled_ || closed_ || typed_out(); }
  // The input ended because the script was used up, and nothing else ended it first.
  bool script_ran_out() const noexcept { return ran_out_; }
  // The keys typed and not yet read (the break is not one of them).
  std::size_t keys_waiting() const noexcept { return keys_.size(); }

 private:
  TypeAhead keys_;
  bool scripting_ = false;
  bool closed_ = false;
  bool signalled_ = false;
  bool ran_out_ = false;
  // Keys typed before the script began, still to be read ahead of it.
  std::size_t ahead_ = 0;
  // After end_after_typed: the keys typed before it, still to be read before the end.
  bool ending_ = false;
  std::size_t typed_left_ = 0;

  bool typed_out() const noexcept {
    return ending_ && typed_left_ == 0 && !scripting_ && !keys_.break_pressed();
  }
};

}  // namespace wf
