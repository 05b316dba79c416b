#pragma once
// The keyboard of a run driven by a key script: it types the script's keys in order, never
// waits, and reports the end of the input once the script is used up.
#include <cstddef>
#include <vector>

#include "machine/keyboard.hpp"
#include "platform/key_script.hpp"

namespace wf {

class ScriptKeyboard final : public Keyboard {
 public:
  explicit ScriptKeyboard(std::vector<ScriptKey> keys) : keys_(std::move(keys)) {}

  KeyEvent wait_key() override;

  // True once the end of the script has been reported.
  bool input_ended() const noexcept { return ended_; }

 private:
  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace wf
