// SPDX-License-Identifier: MIT
#pragma once
// The speaker and display of a run that shows and sounds nothing: every tone ends at once.
#include "machine/display.hpp"
#include "machine/speaker.hpp"

namespace wf {

class SilentSpeaker final : public Speaker {
 public:
  void start_tone(unsigned, unsigned) override {}
  int tone_ms_left() override { return 0; }
  void silence() override {}
};

class NoDisplay final : public Display {
 public:
  void show(const Frame&, ShowMoment) override {}
};

}  // namespace wf
