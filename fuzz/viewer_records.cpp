// SPDX-License-Identifier: MIT
// Any bytes as the record block: the viewer loads from it and draws one picture; it may end
// only with a run-time error, never by reading or writing outside its block and tables.
#include <cstddef>
#include <cstdint>
#include <span>

#include "errors/return_stack.hpp"
#include "errors/run_time_error.hpp"
#include "viewer/services.hpp"
#include "viewer/viewer.hpp"

namespace {

struct Stop {};

class OnePicture final : public wf::ViewerServices {
 public:
  void program_start_hook() override { stack_.reset(); }
  void set_key_legend(std::int16_t) override {}
  void clear_screen() override {}
  void select_screen_mode(std::int16_t) override {}
  void set_cursor(std::int16_t, std::int16_t) override {}
  void read_numbers(std::string_view, std::uint8_t, std::span<wf::Single* const> to) override {
    if (prompts_++ > 0) throw Stop{};
    for (wf::Single* t : to) *t = wf::Single::from_integer(10);
  }
  void draw_line(std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) override {}
  void call_subroutine(std::uint16_t back) override { stack_.call(back); }
  std::uint16_t return_from_subroutine() override { return stack_.return_from(); }
  wf::ReturnStack* return_stack() noexcept override { return &stack_; }  // as a real run does
  void end_program() override { throw Stop{}; }

 private:
  wf::ReturnStack stack_;
  int prompts_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wf::Viewer viewer(std::span(data, size));
  OnePicture services;
  try {
    viewer.run(services);
  } catch (const wf::RunTimeError&) {
  } catch (const Stop&) {
  }
  return 0;
}
