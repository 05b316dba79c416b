// SPDX-License-Identifier: MIT
#pragma once
// The keyboard of a run: it types the keys of a key script, then hands over to the keyboard a
// person types on, in the order of the key rules (key_rules.hpp). Typed into a window or a
// terminal, each scripted key comes after a pause in which the live keyboard takes in what arrives,
// so that the break key, an outside SIGINT, an ending signal and closing the window act at the next
// key read, script or not. Headless (no live keyboard), the signals are looked at before each key
// and the end of the script is the end of the input, which the line editor takes as the break key;
// a pause asked for is a wait that a signal cuts short. A script that waits for more text (a pipe
// not written to yet) is waited for in the same way.
#include <memory>
#include <string>
#include <vector>

#include "machine/keyboard.hpp"
#include "platform/keys/key_rules.hpp"
#include "platform/keys/key_script.hpp"
#include "platform/keys/key_script_file.hpp"
#include "platform/keys/live_keyboard.hpp"

namespace wf {

class ScriptedKeyboard final : public Keyboard {
 public:
  // `live`: the window's or terminal's keyboard, or nullptr headless. `take_over`: whether the
  // live keyboard types on once the script is used up (not when the script came in on the
  // standard input a terminal would read); otherwise that is the end of the input.
  // `key_delay_ms`: the pause before each scripted key.
  ScriptedKeyboard(std::unique_ptr<KeyScriptSource> script, LiveKeyboard* live, bool take_over,
                   int key_delay_ms) noexcept
      : script_(std::move(script)),
        live_(live),
        take_over_(take_over && live),
        key_delay_ms_(key_delay_ms) {}
  // The keys of a script held in memory.
  ScriptedKeyboard(std::vector<ScriptKey> script, LiveKeyboard* live, bool take_over,
                   int key_delay_ms)
      : ScriptedKeyboard(std::make_unique<KeyScriptSource>(std::move(script)), live, take_over,
                         key_delay_ms) {}

  KeyEvent wait_key() override;
  // The live keyboard's watch; headless, a wait that the run's signals cut short.
  std::optional<KeyEvent> watch(int ms) override;

  // True once the end of the input has been reported because the script was used up: the run
  // then ends as if the break key had been pressed, and its picture is the one from before.
  bool script_ran_out() const noexcept { return rules_.script_ran_out(); }
  // Why the script ended before its end (found bad as it arrived); empty when it did not.
  const std::string& script_problem() const noexcept { return script_->problem(); }

 private:
  // Takes in, for up to `ms` milliseconds, what the live keyboard or the run's signals say.
  void take_in(int ms);
  void wait_for_more_script();
  void end_of_script();

  std::unique_ptr<KeyScriptSource> script_;
  LiveKeyboard* live_;
  bool take_over_;
  int key_delay_ms_;
  KeyRules rules_{true};
  bool handed_over_ = false;  // the script is used up and the live keyboard types on
};

}  // namespace wf
