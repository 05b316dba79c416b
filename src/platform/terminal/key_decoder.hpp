// SPDX-License-Identifier: MIT
#pragma once
// Bytes from a terminal in raw mode, turned into PC key pairs through the shared key table. It
// knows the escape sequences of xterm and its kind (including the application-cursor forms),
// rxvt, tmux and the Linux console. A lone Escape is told from the start of a sequence by time:
// when no byte follows within a short while the reader calls `timeout()`. Escape followed at
// once by a printable character (or Backspace) is Alt with that key, as terminals send it.
// A line feed straight after a carriage return ends the same line (pasted CR LF text): one
// Enter. A sequence whose parameters run past `most_parameter_bytes` names no key: the rest of
// it, up to its final byte, is skipped without being kept.
#include <cstddef>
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

  // Longer than the parameters of any key's sequence ("1;5", "21").
  static constexpr std::size_t most_parameter_bytes = 16;
  // The parameter bytes of the sequence in progress that are being kept.
  std::size_t parameter_bytes() const noexcept { return params_.size(); }

 private:
  enum class State { ground, escape, csi, csi_skip, ss3, linux_fkey, utf8 };
  void ground(std::uint8_t byte);
  void finish_csi(char final_byte);
  void finish_ss3(char final_byte);
  void emit(const std::string& name);

  State state_ = State::ground;
  std::string params_;
  int utf8_left_ = 0;
  bool after_carriage_return_ = false;
  std::deque<KeyPair> keys_;
};

}  // namespace wf
