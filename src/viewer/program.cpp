/*
 * Builds the objects of one run, lets the viewer work through the services, and turns the way the
 * run stops into a RunOutcome. The viewer is left by a return, a RunTimeError or a ProgramEnded.
 * The first two get their RunEnd from the run-time control, the third carries one, and outcome_of
 * converts it.
 */
#include "viewer/program.hpp"

#include <memory>

#include "console/console.hpp"
#include "control/run_time.hpp"
#include "control/run_time_error.hpp"
#include "graphics/screen.hpp"
#include "viewer/real_services.hpp"
#include "viewer/statements.hpp"
#include "viewer/viewer.hpp"

namespace wf {
namespace {

RunOutcome outcome_of(RunEnd end) {
  RunOutcome out;
  switch (end.kind) {
    case RunEnd::Kind::normal:  // like the break, a normal end reports nothing
    case RunEnd::Kind::break_key:
      out.kind = RunOutcome::Kind::break_key;
      break;
    case RunEnd::Kind::error:
      out.kind = RunOutcome::Kind::error;
      break;
    case RunEnd::Kind::no_line_number:
      out.kind = RunOutcome::Kind::no_line_number;
      break;
  }
  out.exit_status = end.exit_status;
  out.report = std::move(end.report);
  return out;
}

// Everything one run owns: the screen, the run-time control, the console and the viewer.
class Program {
 public:
  explicit Program(Machine& machine)
      : run_time_(screen_, machine),
        console_(screen_, machine, run_time_),
        services_(screen_, console_, run_time_) {
    // The console's constructor needs the run-time control, so the link back can only be made
    // here.
    run_time_.attach(console_);
  }

  RunOutcome run() {
    run_time_.start_up();
    try {
      viewer_.run(services_);
      return outcome_of(run_time_.end_of_program());
    } catch (const RunTimeError& error) {
      // Viewer::run set the position before rethrowing: an error in the first entry, which starts
      // at 16, gives 17 and so names statement 10.
      return outcome_of(
          run_time_.report_and_end(error.code(), viewer_.position(), statement_table));
    } catch (const ProgramEnded& ended) {
      return outcome_of(ended.end);
    }
  }

 private:
  // Declaration order is construction order: each member may use only those above it.
  Screen screen_;
  RunTime run_time_;
  Console console_;
  RealServices services_;
  Viewer viewer_;
};

}  // namespace

RunOutcome run_program(Machine& machine) {
  auto program = std::make_unique<Program>(machine);
  return program->run();
}

}  // namespace wf
