// SPDX-License-Identifier: MIT
#pragma once
// What the title says after a colour or sound key, the same in every window.
#include <cstddef>
#include <string>

namespace wf {

// After Alt+C: the colour now shown, by its place among the host's colours.
std::string colour_said(std::size_t colour);

// After Alt+M: whether tones sound now; a run without a speaker says it has none.
std::string sound_said(bool has_speaker, bool on);

}  // namespace wf
