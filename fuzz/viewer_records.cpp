// SPDX-License-Identifier: MIT
// Any bytes as the record block: the viewer loads from it and draws one picture; it may end
// only with a run-time error, never by reading or writing outside its block and tables.
#include <cstddef>
#include <cstdint>
#include <span>

#include "errors/return_stack.hpp"
#include "errors/run_time_error.hpp"
#include "viewer/stand_in_services.hpp"
#include "viewer/viewer.hpp"

namespace {

struct Stop {};

// The return points kept on the return stack the viewer uses itself, as a real run does.
class OnePicture final : public wf::StandInServices {
 public:
  void read_numbers(std::string_view, std::uint8_t, std::span<wf::Single* const> to) override {
    if (prompts_++ > 0) throw Stop{};
    for (wf::Single* t : to) *t = wf::Single::from_integer(10);
  }
  void end_program() override { throw Stop{}; }

 private:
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
