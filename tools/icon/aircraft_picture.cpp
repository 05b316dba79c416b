// SPDX-License-Identifier: MIT
#include "aircraft_picture.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "machine/display.hpp"
#include "platform/headless/silent.hpp"
#include "platform/keys/key_script.hpp"
#include "platform/keys/scripted_keyboard.hpp"
#include "program/program.hpp"
#include "viewer/stand_in_services.hpp"
#include "viewer/viewer.hpp"

namespace wf::icon {
namespace {

// Keeps the screen each time a new line is begun: first the prompt on the blank screen, then
// the prompt over the picture.
class LineStarts final : public Display {
 public:
  void show(const Frame& frame, ShowMoment moment) override {
    if (moment == ShowMoment::line_start) frames.push_back(frame);
  }
  std::vector<Frame> frames;
};

// The viewer's services reduced to what a picture needs: the angles are typed once, the lines
// are kept with both ends clamped into the screen as line drawing clamps them, and the second
// prompt ends the run.
class LineKeeper final : public StandInServices {
 public:
  explicit LineKeeper(Angles a) : angles_(a) {}
  struct Stop {};

  void read_numbers(std::string_view, std::uint8_t, std::span<Single* const> targets) override {
    if (typed_ || targets.size() != 3) throw Stop{};
    typed_ = true;
    *targets[0] = Single::from_integer(angles_.x);
    *targets[1] = Single::from_integer(angles_.y);
    *targets[2] = Single::from_integer(angles_.z);
  }
  void draw_line(std::int16_t from_x, std::int16_t from_y, std::int16_t to_x, std::int16_t to_y,
                 std::int16_t) override {
    auto [fx, fy] = clamped(from_x, from_y);
    auto [cx, cy] = clamped(to_x, to_y);
    lines.push_back({fx, fy, cx, cy});
  }
  void end_program() override { throw Stop{}; }

  std::vector<ScreenLine> lines;

 private:
  static std::pair<int, int> clamped(int x, int y) {
    return {std::clamp(x, 0, screen_width - 1), std::clamp(y, 0, screen_height - 1)};
  }
  Angles angles_;
  bool typed_ = false;
};

std::string typed_line(Angles a) {
  return std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z) + "\n";
}

std::optional<Box> lit_box(const Frame& f) {
  std::optional<Box> box;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) {
      if (!pixel_at(f, x, y)) continue;
      if (!box) box = Box{x, y, x, y};
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x);
      box->top = std::min(box->top, y);
      box->bottom = std::max(box->bottom, y);
    }
  return box;
}

bool overlaps(const Box& a, const Box& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

AircraftPicture draw_aircraft(Angles angles) {
  LineStarts shown;
  ScriptedKeyboard keys(parse_key_script(typed_line(angles)), nullptr, false, 0);
  SilentSpeaker silent;
  Machine machine{keys, silent, shown};
  run_program(machine);
  if (shown.frames.size() != 2) throw std::runtime_error("the program did not draw one picture");

  // The picture is what the second prompt's screen lights beyond the first one's; that is the
  // whole picture only when it keeps clear of the prompt's pixels.
  const Frame& prompt = shown.frames[0];
  AircraftPicture out;
  for (std::size_t i = 0; i < frame_bytes; ++i)
    out.pixels[i] = std::uint8_t(shown.frames[1][i] & ~prompt[i]);
  std::optional<Box> prompt_box = lit_box(prompt);
  std::optional<Box> box = lit_box(out.pixels);
  if (!box || !prompt_box || overlaps(*box, *prompt_box))
    throw std::runtime_error("the picture for " + typed_line(angles) + "touches the prompt");
  out.box = *box;

  LineKeeper keeper(angles);
  Viewer viewer;
  try {
    viewer.run(keeper);
  } catch (const LineKeeper::Stop&) {
  }
  out.lines = std::move(keeper.lines);
  for (const ScreenLine& l : out.lines)
    if (!pixel_at(out.pixels, l.x0, l.y0) || !pixel_at(out.pixels, l.x1, l.y1))
      throw std::runtime_error("a line's end is not lit in the program's picture");
  if (out.lines.empty()) throw std::runtime_error("the viewer drew no line");
  return out;
}

}  // namespace wf::icon
