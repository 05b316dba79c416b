#pragma once
// Bytes from a terminal in raw mode, turned into PC key pairs through the shared key table. It
// knows the escape sequences of xterm and its kind (including the application-cursor forms),
// rxvt, tmux and the Linux console. A lone Escape is told from the start of a sequence by time:
// when no byte follows within a short while the reader calls `timeout()`. Escape followed at
// once by a printable character (or Backspace) is Alt with that key, as terminals send it.
#include <cstdint>
#include <deque>
#include <string>

#include "machine/keyboard.hpp"

namespace wf {

class KeyDecoder {
 public:
  void feed(std::uint8_t byte);
  // No further byte came soon enough: a pending Escape is the Escape key (and a cut-off
  // sequence is dropped).
  void timeout();
  // An escape sequence has started and is not complete yet.
  bool pending() const noexcept { return state_ != State::ground; }

  bool has_key() const noexcept { return !keys_.empty(); }
  KeyPair take_key();

 private:
  enum class State { ground, escape, csi, ss3, linux_fkey, utf8 };
  void ground(std::uint8_t byte);
  void finish_csi(char final_byte);
  void finish_ss3(char final_byte);
  void emit(const std::string& name);

  State state_ = State::ground;
  std::string params_;
  int utf8_left_ = 0;
  std::deque<KeyPair> keys_;
};

}  // namespace wf
