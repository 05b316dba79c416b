// SPDX-License-Identifier: MIT
#include "platform/terminal/key_decoder.hpp"

#include <vector>

#include "platform/keys/keys.hpp"

namespace wf {
namespace {

// Larger than any number a key's sequence holds: a parameter that reaches it stays there, so
// that a long run of digits cannot overflow, and the sequence names no key.
constexpr int too_large = 1000;

// The numbers of a sequence's parameters: "1;5" gives {1, 5}; an empty one is 0.
std::vector<int> numbers(const std::string& params) {
  std::vector<int> out(1, 0);
  for (char c : params) {
    if (c == ';')
      out.push_back(0);
    else if (c >= '0' && c <= '9' && out.back() < too_large)
      out.back() = out.back() * 10 + (c - '0');
  }
  return out;
}

// The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl). Only Ctrl changes a PC key here.
bool ctrl_modifier(const std::vector<int>& n) {
  return n.size() >= 2 && n[1] >= 2 && ((n[1] - 1) & 4) != 0;
}

const char* letter_key(char final_byte) {
  switch (final_byte) {
    case 'A':
      return "Up";
    case 'B':
      return "Down";
    case 'C':
      return "Right";
    case 'D':
      return "Left";
    case 'H':
      return "Home";
    case 'F':
      return "End";
    default:
      return nullptr;
  }
}

const char* tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return "Home";
    case 2:
      return "Ins";
    case 3:
      return "Del";
    case 4:
    case 8:
      return "End";
    case 5:
      return "PgUp";
    case 6:
      return "PgDn";
    case 11:
      return "F1";
    case 12:
      return "F2";
    case 13:
      return "F3";
    case 14:
      return "F4";
    case 15:
      return "F5";
    case 17:
      return "F6";
    case 18:
      return "F7";
    case 19:
      return "F8";
    case 20:
      return "F9";
    case 21:
      return "F10";
    default:
      return nullptr;
  }
}

std::string with_ctrl(bool ctrl, const char* name) {
  return ctrl ? std::string("Ctrl+") + name : std::string(name);
}

}  // namespace

KeyPair KeyDecoder::take_key() {
  KeyPair k = keys_.front();
  keys_.pop_front();
  return k;
}

// A name the PC keyboard has no key for (Ctrl+Up, Ctrl+PgUp ...) types nothing.
void KeyDecoder::emit(const std::string& name) {
  if (auto key = key_for_name(name)) keys_.push_back(*key);
}

void KeyDecoder::timeout() {
  if (state_ == State::escape) emit("Esc");
  state_ = State::ground;
  params_.clear();
}

void KeyDecoder::feed(std::uint8_t byte) {
  const bool line_end_continues = after_carriage_return_ && byte == '\n';
  after_carriage_return_ = false;
  if (line_end_continues && state_ == State::ground) return;
  switch (state_) {
    case State::ground:
      ground(byte);
      return;
    case State::escape:
      if (byte == '[') {
        state_ = State::csi;
        params_.clear();
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (auto alt = alt_key_for_char(char(byte))) {
        // A terminal sends Alt with a key as Escape and the key's character at once.
        keys_.push_back(*alt);
        state_ = State::ground;
      } else if (byte == 0x7F || byte == 0x08) {
        keys_.push_back({0, scan::backspace});  // Alt+Backspace
        state_ = State::ground;
      } else {
        // Escape followed by another key at once: both keys, in order.
        emit("Esc");
        state_ = State::ground;
        ground(byte);
      }
      return;
    case State::csi:
    case State::csi_skip:
      if (byte == 0x1B) {
        // A new sequence cuts off the one before.
        state_ = State::escape;
        params_.clear();
        return;
      }
      if (state_ == State::csi_skip) {
        // Parameter bytes go by unkept; the final byte (or any other) ends the sequence.
        if (byte < 0x20 || byte > 0x3F) state_ = State::ground;
        return;
      }
      if (byte == '[' && params_.empty()) {
        state_ = State::linux_fkey;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (params_.size() < most_parameter_bytes) {
          params_ += char(byte);
        } else {
          state_ = State::csi_skip;
          params_.clear();
        }
      } else {
        state_ = State::ground;
        if (byte >= 0x40 && byte <= 0x7E) finish_csi(char(byte));
        params_.clear();
      }
      return;
    case State::ss3:
      state_ = State::ground;
      finish_ss3(char(byte));
      return;
    case State::linux_fkey:
      state_ = State::ground;
      if (byte >= 'A' && byte <= 'E') emit("F" + std::to_string(byte - 'A' + 1));
      return;
    case State::utf8:
      if ((byte & 0xC0) == 0x80 && --utf8_left_ > 0) return;
      state_ = State::ground;
      if ((byte & 0xC0) != 0x80) ground(byte);
      return;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == 0x1B) {
    state_ = State::escape;
  } else if (byte == '\r' || byte == '\n') {
    // The terminal sends carriage return for Enter; pasted text has line feeds, or both.
    emit("Enter");
    after_carriage_return_ = byte == '\r';
  } else if (byte == 0x7F || byte == 0x08) {
    emit("Bksp");
  } else if (byte == '\t') {
    emit("Tab");
  } else if (byte >= 1 && byte <= 26) {
    emit(std::string("Ctrl+") + char('A' + byte - 1));
  } else if (auto key = key_for_char(char(byte))) {
    keys_.push_back(*key);
  } else if (byte >= 0xC0 && byte <= 0xF7) {
    // A character beyond ASCII has no PC key: its bytes are skipped.
    state_ = State::utf8;
    utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
  }
}

void KeyDecoder::finish_csi(char final_byte) {
  auto n = numbers(params_);
  if (!params_.empty() && (params_[0] < '0' || params_[0] > ';')) return;  // private forms
  for (int number : n)
    if (number >= too_large) return;
  if (const char* name = letter_key(final_byte)) {
    emit(with_ctrl(ctrl_modifier(n), name));
  } else if (final_byte == '~' || final_byte == '^') {
    // rxvt marks Ctrl with '^' in place of '~'.
    if (const char* tilde_name = tilde_key(n[0]))
      emit(with_ctrl(final_byte == '^' || ctrl_modifier(n), tilde_name));
  }
}

void KeyDecoder::finish_ss3(char final_byte) {
  if (const char* name = letter_key(final_byte)) {
    emit(name);
  } else if (final_byte >= 'P' && final_byte <= 'S') {
    emit("F" + std::to_string(final_byte - 'P' + 1));
  } else if (final_byte == 'M') {
    emit("Enter");  // keypad Enter in application keypad mode
  } else if (final_byte >= 'a' && final_byte <= 'd') {
    // rxvt's Ctrl+arrows.
    const char* arrows[] = {"Up", "Down", "Right", "Left"};
    emit(with_ctrl(true, arrows[final_byte - 'a']));
  }
}

}  // namespace wf
