// SPDX-License-Identifier: MIT
// Random settings files: each is read or refused with one brief reason of printable ASCII;
// and a file that is read, edited with the settings the input's first byte picks, reads back
// as what it said with those settings put in; with nothing to change, the file is kept byte for
// byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/window/remembered_settings.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Changes chosen by the bits of one byte: which settings change, and to what.
wf::RememberedSettings changes_of(std::uint8_t b) {
  wf::RememberedSettings c;
  if (b & 1) c.scaling = (b & 2) ? wf::Scaling::integer : wf::Scaling::sharp;
  if (b & 4) c.colour = static_cast<wf::Colour>((b >> 3) % 3);
  if (b & 32) c.fullscreen = (b & 64) != 0;
  if (b & 128) c.sound = (b & 2) == 0;
  if (b & 16) c.size = wf::WindowSize{640 + b, 480 + b};
  if (b & 8) c.position = wf::WindowPosition{-b, b};
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const wf::RememberedSettings changes = changes_of(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string problem;
  const auto read = wf::parse_settings(text, problem);
  if (!read) {
    check(!problem.empty() && problem.size() < 250);
    for (char c : problem) check(c >= 32 && c < 127);
    return 0;
  }
  wf::RememberedSettings want = *read;
  if (changes.scaling) want.scaling = changes.scaling;
  if (changes.colour) want.colour = changes.colour;
  if (changes.fullscreen) want.fullscreen = changes.fullscreen;
  if (changes.sound) want.sound = changes.sound;
  if (changes.size) want.size = changes.size;
  if (changes.position) want.position = changes.position;
  const std::string edited = wf::edit_settings(text, changes);
  check(wf::parse_settings(edited, problem) == want);
  // Nothing to change: the file as it was, byte for byte.
  check(wf::edit_settings(text, {}) == text);
  check(wf::parse_settings(wf::format_settings(changes), problem) == changes);
  return 0;
}
