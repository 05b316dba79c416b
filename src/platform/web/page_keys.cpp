// SPDX-License-Identifier: MIT
#include "platform/web/page_keys.hpp"

namespace wf {
namespace {

KeyEvent event_of(const ScriptKey& k) {
  if (k.is_break) return {KeyEvent::Kind::break_key, {}};
  return {KeyEvent::Kind::key, k.key};
}

}  // namespace

void PageKeys::reset() {
  rules_.emplace();
  script_.clear();
  next_ = 0;
}

void PageKeys::type_script(std::span<const ScriptKey> keys) {
  if (keys.empty()) return;
  // The keys read are let go first, so that links one after another take no more memory.
  script_.erase(script_.begin(), script_.begin() + std::ptrdiff_t(next_));
  // The unread keys have moved to the front: of 5 keys with 3 read, the 2 left are now at 0 and 1.
  next_ = 0;
  for (const ScriptKey& k : keys) script_.push_back(k);
  rules_->begin_script();
}

// take, peek and script_break_next index script_[next_] unchecked, so each calls this first to
// hand over once next_ has reached the script's end.
void PageKeys::settle() {
  if (next_ == script_.size() && rules_->script_turn()) {
    rules_->script_used_up(true);
    script_.clear();
    next_ = 0;
  }
}

std::optional<KeyEvent> PageKeys::take() {
  settle();
  if (!rules_->script_turn()) return rules_->take();
  return event_of(script_[next_++]);
}

std::optional<KeyEvent> PageKeys::peek() {
  settle();
  if (rules_->script_turn()) return event_of(script_[next_]);
  return rules_->peek();
}

bool PageKeys::script_break_next() {
  settle();
  return rules_->script_turn() && script_[next_].is_break;
}

// An ordinary script key stays in place here; only a break next in the script is taken, by moving
// next_ past it so that take does not give it again.
std::optional<KeyEvent> PageKeys::take_watched() {
  settle();
  if (auto event = rules_->take_watched()) return event;
  if (!script_break_next()) return std::nullopt;
  ++next_;
  return KeyEvent{KeyEvent::Kind::break_key, {}};
}

bool PageKeys::watched_waits() {
  settle();
  return rules_->watched_waits() || script_break_next();
}

// Needs no settle: a used-up script adds 0, and one of 5 keys with 3 read adds 2.
std::size_t PageKeys::waiting() const noexcept {
  return rules_->keys_waiting() + (script_.size() - next_) + (rules_->watched_waits() ? 1 : 0);
}

PageKeys& page_keys() {
  static PageKeys keys;
  return keys;
}

}  // namespace wf
