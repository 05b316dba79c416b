// SPDX-License-Identifier: MIT
#pragma once
// What the services need from the machine's keyboard: the next key as a PC key pair.
#include <cstdint>
#include <optional>

namespace wf {

// A key as the PC keyboard service gives it: the character code, and the scan code of the key.
// Code 0 marks an extended key (arrows, function keys ...), named by its scan code alone.
struct KeyPair {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  friend constexpr bool operator==(KeyPair, KeyPair) = default;
};

struct KeyEvent {
  enum class Kind {
    key,        // `key` holds the key pair
    break_key,  // the break key (or an outside interrupt) was pressed
    ended,      // the input has ended (a key script is used up; the window was closed)
  };
  Kind kind = Kind::key;
  KeyPair key{};
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks, without spinning, until a key arrives, the break key is pressed or the input ends.
  virtual KeyEvent wait_key() = 0;
  // Waits up to `ms` milliseconds (0: not at all) for the break key or the end of the input
  // without handing out a key: returns the break key (taken) or the end of the input (which
  // the next wait_key reports again) as soon as one comes; nullopt when the time passed
  // without. Keys typed meanwhile are kept for later wait_key calls. A tone's wait is made of
  // these, so that the break key, closing and the signals act while a tone sounds.
  virtual std::optional<KeyEvent> watch(int ms) = 0;
};

}  // namespace wf
