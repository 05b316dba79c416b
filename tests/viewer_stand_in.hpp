// SPDX-License-Identifier: MIT
#pragma once
// A stand-in service set for the viewer: it types the given angle triples at the prompt, keeps
// every line drawn and the projected point of every stroke entry, and can make one chosen
// call raise a chosen run-time error. When the triples are used up the prompt ends the run.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "errors/return_stack.hpp"
#include "errors/run_time_error.hpp"
#include "viewer/stand_in_services.hpp"
#include "viewer/statements.hpp"
#include "viewer/viewer.hpp"

namespace wf::testing {

struct DrawnLine {
  int x0, y0, x1, y1;
  friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

// The variables of one stroke entry just after its projection.
struct Projection {
  Single SX, SY, QY;
  Single PX, PY, PZ, QX, QZ;
};

struct Picture {
  std::vector<DrawnLine> lines;
  std::vector<Projection> projections;
};

enum class Service {
  none,
  key_legend,
  clear,
  mode,
  cursor,
  read,
  line,
  call,
  back,
  end,
};

struct RunStopped {};  // the prompt had no more triples to type

class StandIn final : public StandInServices {
 public:
  StandIn(Viewer& viewer, std::vector<std::array<Single, 3>> typed)
      : viewer_(viewer), typed_(std::move(typed)) {}

  // The `nth` call (from 1) of `service` raises `code`.
  void fail(Service service, int nth, std::uint8_t code) {
    fail_service_ = service, fail_nth_ = nth, fail_code_ = code;
  }

  void set_key_legend(std::int16_t mode) override {
    check(Service::key_legend);
    legend_modes.push_back(mode);
  }
  void clear_screen() override {
    check(Service::clear);
    ++clears;
    if (started_) pictures.emplace_back();
  }
  void select_screen_mode(std::int16_t mode) override {
    check(Service::mode);
    modes.push_back(mode);
  }
  void set_cursor(std::int16_t row, std::int16_t column) override {
    check(Service::cursor);
    cursors.push_back({row, column});
  }
  void read_numbers(std::string_view prompt, std::uint8_t flags,
                    std::span<Single* const> targets) override {
    check(Service::read);
    prompts.emplace_back(prompt);
    read_flags.push_back(flags);
    if (next_ == typed_.size()) throw RunStopped{};
    for (std::size_t i = 0; i < targets.size(); ++i) *targets[i] = typed_[next_][i];
    ++next_;
    started_ = true;
  }
  void draw_line(std::int16_t from_x, std::int16_t from_y, std::int16_t to_x, std::int16_t to_y,
                 std::int16_t colour) override {
    check(Service::line);
    colours.push_back(colour);
    pictures.back().lines.push_back({from_x, from_y, to_x, to_y});
  }
  // Takes the lines together only when `lines_together` is set, each as draw_line would.
  bool draw_lines(std::span<const LineEnds> lines, std::int16_t colour) override {
    if (!lines_together) return false;
    for (const LineEnds& l : lines) draw_line(l[0], l[1], l[2], l[3], colour);
    return true;
  }
  void call_subroutine(std::uint16_t return_position) override {
    check(Service::call);
    if (on_call) on_call(viewer_.variables(), return_position);
    StandInServices::call_subroutine(return_position);
    call_positions.push_back(return_position);
  }
  std::uint16_t return_from_subroutine() override {
    check(Service::back);
    std::uint16_t to = StandInServices::return_from_subroutine();
    if (entry_at(to) == entry_of(340)) {
      const auto& v = viewer_.variables();
      pictures.back().projections.push_back({v.SX, v.SY, v.QY, v.PX, v.PY, v.PZ, v.QX, v.QZ});
    }
    return to;
  }
  ReturnStack* return_stack() noexcept override {
    return hand_out_stack ? StandInServices::return_stack() : nullptr;
  }
  void end_program() override { check(Service::end); }

  // The viewer may then draw a picture without the projection's calls: those of a picture
  // drawn so reach neither `on_call`, `call_positions` nor `projections`.
  bool hand_out_stack = false;
  bool lines_together = false;

  // Runs at every subroutine call, before it, with the position the call returns to: may
  // change the viewer's variables.
  std::function<void(ViewerVariables&, std::uint16_t)> on_call;
  std::vector<Picture> pictures;
  std::vector<int> legend_modes, modes, colours, read_flags;
  std::vector<std::array<int, 2>> cursors;
  std::vector<std::string> prompts;
  std::vector<std::uint16_t> call_positions;
  int clears = 0;

 private:
  void check(Service s) {
    if (s == fail_service_ && ++count_ == fail_nth_) raise_error(fail_code_);
  }

  Viewer& viewer_;
  std::vector<std::array<Single, 3>> typed_;
  std::size_t next_ = 0;
  bool started_ = false;
  Service fail_service_ = Service::none;
  int fail_nth_ = 0, count_ = 0;
  std::uint8_t fail_code_ = 0;
};

inline Single whole(int n) { return Single::from_integer(n); }

// Runs the built-in program until the triples are used up.
struct StandInRun {
  explicit StandInRun(std::vector<std::array<Single, 3>> typed) : services(viewer, typed) { run(); }
  StandInRun(std::span<const std::uint8_t> records, std::vector<std::array<Single, 3>> typed)
      : viewer(records), services(viewer, typed) {
    run();
  }
  // Stops at the first unanswered prompt; a run-time error stays pending for the test.
  void run() {
    try {
      viewer.run(services);
    } catch (const RunStopped&) {
    }
  }
  Viewer viewer;
  StandIn services;
};

}  // namespace wf::testing
