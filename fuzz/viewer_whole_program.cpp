// SPDX-License-Identifier: MIT
// The whole program, as a headless run assembles it, driven by arbitrary key pairs and break
// events over many prompts. Every run must end by the break action or by a run-time error
// report; no service may let out anything but the run-time error type (or the end of the run,
// by which the break action leaves); and nothing may be written outside the 16 KiB of screen
// memory: the text cells that lie beside it stay as the switch to the graphics mode left them,
// and so do the fixed fields of the display state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "control/run_time.hpp"
#include "errors/error_messages.hpp"
#include "errors/run_time_error.hpp"
#include "fuzz_machine.hpp"
#include "graphics/screen.hpp"
#include "program/real_services.hpp"
#include "viewer/statements.hpp"
#include "viewer/viewer.hpp"

namespace {

using wf::fuzz::check;
using wf::fuzz::key;

// Two bytes a key: mostly what makes angle lines (so that many prompts are reached and many
// pictures drawn), now and then the editing keys, any key pair at all, or the break key.
wf::KeyEvent program_keys(std::uint8_t a, std::uint8_t b) {
  switch (a & 7) {
    case 0:
    case 1:
    case 2:
      return key(std::uint8_t("0123456789,,,.-E+ "[b % 18]), 0);
    case 3:
      return key(0x0D, 0x1C);  // Enter
    case 4:
      return key(0, b);  // an extended key
    case 5:
      return key(std::uint8_t(b % 32), 0);  // the control codes
    case 6:
      return key(b, a);
    default:
      if (b < 8) return {wf::KeyEvent::Kind::break_key, {}};
      return key(std::uint8_t(0x20 + b % 95), 0);
  }
}

// The real services, each call watched: what it lets out, and what it wrote beside the screen.
class WatchedServices final : public wf::ViewerServices {
 public:
  WatchedServices(wf::Screen& screen, wf::Console& console, wf::RunTime& run_time)
      : screen_(screen), real_(screen, console, run_time) {}

  void program_start_hook() override {
    watch([&] { real_.program_start_hook(); });
  }
  void set_key_legend(std::int16_t mode) override {
    watch([&] { real_.set_key_legend(mode); });
  }
  void clear_screen() override {
    watch([&] { real_.clear_screen(); });
  }
  void select_screen_mode(std::int16_t mode) override {
    watch([&] { real_.select_screen_mode(mode); });
    if (screen_.state.bits_per_pixel == 0) return;
    in_graphics_ = true;
    text_ = screen_.text;
    state_ = screen_.state;
  }
  void set_cursor(std::int16_t row, std::int16_t column) override {
    watch([&] { real_.set_cursor(row, column); });
  }
  void read_numbers(std::string_view prompt, std::uint8_t flags,
                    std::span<wf::Single* const> targets) override {
    watch([&] { real_.read_numbers(prompt, flags, targets); });
  }
  void draw_line(std::int16_t from_x, std::int16_t from_y, std::int16_t to_x, std::int16_t to_y,
                 std::int16_t colour) override {
    watch([&] { real_.draw_line(from_x, from_y, to_x, to_y, colour); });
  }
  void call_subroutine(std::uint16_t return_position) override {
    watch([&] { real_.call_subroutine(return_position); });
  }
  std::uint16_t return_from_subroutine() override {
    std::uint16_t to = 0;
    watch([&] { to = real_.return_from_subroutine(); });
    return to;
  }
  void end_program() override {
    watch([&] { real_.end_program(); });
  }

  // What the screen beside its memory still holds is what the graphics mode left there.
  void check_beside_memory() const {
    if (!in_graphics_) return;
    check(screen_.text == text_);
    const wf::ScreenState& s = screen_.state;
    check(s.adapter_mode == state_.adapter_mode && s.bits_per_pixel == state_.bits_per_pixel &&
          s.text_columns == state_.text_columns);
  }

 private:
  template <typename Call>
  void watch(Call call) {
    try {
      call();
    } catch (const wf::RunTimeError& e) {
      check_beside_memory();
      throw;
    } catch (const wf::ProgramEnded&) {
      check_beside_memory();
      throw;
    } catch (...) {
      std::abort();
    }
    check_beside_memory();
  }

  wf::Screen& screen_;
  wf::RealServices real_;
  bool in_graphics_ = false;
  wf::TextCells text_{};
  wf::ScreenState state_{};
};

// One run as the program assembles it, on the heap as there.
struct Run {
  explicit Run(wf::Machine& machine)
      : run_time(screen, machine), services(screen, run_time.console(), run_time) {}
  wf::Screen screen;
  wf::RunTime run_time;
  WatchedServices services;
  wf::Viewer viewer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wf::fuzz::InputKeyboard keyboard(data, size, program_keys);
  wf::SilentSpeaker speaker;
  wf::NoDisplay display;
  wf::Machine machine{keyboard, speaker, display};
  auto run = std::make_unique<Run>(machine);
  wf::RunEnd end;
  run->run_time.start_up();
  try {
    run->viewer.run(run->services);
    std::abort();  // the sequence has no way out but raising
  } catch (const wf::RunTimeError& error) {
    end = run->run_time.report_and_end(error.code(), run->viewer.position(), wf::statement_table);
    check(end.kind == wf::RunEnd::Kind::error);
    const std::string message(wf::error_message(error.code()));
    check(end.report.rfind(message + " in line ", 0) == 0);
    check(end.exit_status == 3);
  } catch (const wf::ProgramEnded& ended) {
    end = ended.end;
    check(end.kind == wf::RunEnd::Kind::break_key && end.report.empty() && end.exit_status == 0);
  }
  run->services.check_beside_memory();
  return 0;
}
