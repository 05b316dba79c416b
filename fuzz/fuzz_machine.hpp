// SPDX-License-Identifier: MIT
#pragma once
// The machine the fuzz targets run on: keys taken from the input, two bytes a key, in the mix
// each target chooses; the headless run's silent speaker and display; and a check that aborts,
// so that libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "machine/keyboard.hpp"
#include "platform/headless/silent.hpp"

namespace wf::fuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

inline KeyEvent key(std::uint8_t code, std::uint8_t scan) {
  return {KeyEvent::Kind::key, {code, scan}};
}

// Turns the two bytes of one key into the key event typed.
using KeyMix = KeyEvent (*)(std::uint8_t a, std::uint8_t b);

// Types the input's bytes, two a key, through `mix`; a last odd byte and the end of the input
// are the end of the keyboard's input.
class InputKeyboard final : public Keyboard {
 public:
  InputKeyboard(const std::uint8_t* data, std::size_t size, KeyMix mix)
      : data_(data), size_(size), mix_(mix) {}
  KeyEvent wait_key() override {
    if (pos_ + 2 > size_) return {KeyEvent::Kind::ended, {}};
    const std::uint8_t a = data_[pos_], b = data_[pos_ + 1];
    pos_ += 2;
    return mix_(a, b);
  }
  // The input's keys come only when read: nothing breaks or ends a tone's wait.
  std::optional<KeyEvent> watch(int) override { return std::nullopt; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  KeyMix mix_;
  std::size_t pos_ = 0;
};

}  // namespace wf::fuzz
