// SPDX-License-Identifier: MIT
#pragma once
// A keyboard a person types on (the window, the terminal). Its `watch` takes in everything
// that arrives meanwhile (events, bytes), so that a key script typed into it still sees the
// break key, an ending signal and the window being closed; the keys typed meanwhile are kept
// within the keyboard's bound.
#include <optional>

#include "machine/keyboard.hpp"

namespace wf {

class LiveKeyboard : public Keyboard {};

}  // namespace wf
