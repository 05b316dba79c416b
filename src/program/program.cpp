// SPDX-License-Identifier: MIT
#include "program/program.hpp"

#include <cstdlib>
#include <memory>

#include "control/run_time.hpp"
#include "errors/run_time_error.hpp"
#include "graphics/screen.hpp"
#include "program/real_services.hpp"
#include "viewer/statements.hpp"
#include "viewer/viewer.hpp"

namespace wf {
namespace {

// Everything one run owns: the screen, the run-time control with its console, and the viewer.
class Program {
 public:
  explicit Program(Machine& machine)
      : run_time_(screen_, machine), services_(screen_, run_time_.console(), run_time_) {}

  RunEnd run() {
    run_time_.start_up();
    try {
      viewer_.run(services_);
    } catch (const RunTimeError& error) {
      return run_time_.report_and_end(error.code(), viewer_.position(), statement_table);
    } catch (const ProgramEnded& ended) {
      return ended.end;
    }
    // The real services leave the sequence only by raising: an error, or the end of the run.
    std::abort();
  }

 private:
  Screen screen_;
  RunTime run_time_;
  RealServices services_;
  Viewer viewer_;
};

}  // namespace

RunEnd run_program(Machine& machine) {
  auto program = std::make_unique<Program>(machine);
  return program->run();
}

}  // namespace wf
