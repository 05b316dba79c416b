/*
 * Hands out one key per call; once next_ reaches the size, every further call reports the end
 * again.
 */
#include "platform/headless/script_keyboard.hpp"

namespace wf {

KeyEvent ScriptKeyboard::wait_key() {
  if (next_ == keys_.size()) {
    ended_ = true;
    return {KeyEvent::Kind::ended, {}};
  }
  const ScriptKey& k = keys_[next_++];
  if (k.is_break) return {KeyEvent::Kind::break_key, {}};
  return {KeyEvent::Kind::key, k.key};
}

}  // namespace wf
