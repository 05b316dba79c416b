// SPDX-License-Identifier: MIT
#include "viewer/viewer.hpp"

#include <cstddef>

#include "errors/run_time_error.hpp"
#include "viewer/data_records.hpp"
#include "viewer/statements.hpp"

namespace wf {
namespace {

// A loop goes on while its counter is not greater than its limit.
[[gnu::always_inline]] inline bool within(Single counter, Single limit) noexcept {
  return !is_greater(counter, limit);
}

// A table entry by a Single index. An index outside the table is error 9, so that no record
// block can reach memory beyond the 301 entries. A negative index reads as 32768 or more.
[[gnu::always_inline]] inline std::size_t table_index(Single index) {
  // A whole number from 0 to 300, as every index of the built-in model is, is its own integer.
  const float f = single_detail::value(index);
  if (single_detail::host_binary32 && f >= 0 && f < float(table_entries)) [[likely]] {
    const int whole = int(f);
    if (float(whole) == f) [[likely]]
      return std::size_t(whole);
  }
  std::uint16_t i = std::uint16_t(to_integer(index));
  if (i >= table_entries) raise_error(error_code::subscript_out_of_range);
  return i;
}

[[gnu::always_inline]] inline Single& element(SingleTable& table, Single index) {
  return table[table_index(index)];
}

// The place just after a call in the entry: inside the entry's statement.
constexpr std::uint16_t after_call(std::size_t entry) noexcept {
  return std::uint16_t(entry_starts[entry] + 1);
}

}  // namespace

Viewer::Viewer() noexcept : Viewer(model_record_block()) {}

Viewer::Viewer(std::span<const std::uint8_t> records) noexcept : reader_(records) {}

// Marks where a statement entry begins in the sequence below: the entry before it runs on
// into it, and a jump to the entry lands here. `pc` keeps the entry being run.
#define STATEMENT(...)        \
  [[fallthrough]];            \
  case entry_of(__VA_ARGS__): \
    pc = entry_of(__VA_ARGS__)

void Viewer::run(ViewerServices& s) {
  // The hook stands before the first statement, at a place no statement names.
  position_ = 1;
  s.program_start_hook();

  // An error raised by a call in an entry is given the place just after that call, inside the
  // entry's statement. The statements run in a function of their own, outside this handler: a
  // build whose exceptions are caught through JavaScript (the web page) then makes their calls
  // as plain calls. Statement 190's line is read here, between two runs of the statements, so
  // that they never wait for a key themselves: the web page's build suspends only what waits.
  Single* const typed[3] = {&v_.A, &v_.B, &v_.C};
  pc_ = entry_of(10);
  try {
    while (run_statements(s)) {
      s.read_numbers(angle_prompt, 0, typed);
      pc_ = entry_of(210);
    }
  } catch (const RunTimeError&) {
    if (fast_.drawing()) {
      // A line of the fast picture: the error is the one its statement raises there.
      fast_.settle(v_);
      pc_ = entry_of(350, 1);
    }
    position_ = after_call(pc_);
    throw;
  }
  // The operation after the last statement.
  position_ = std::uint16_t(entry_starts.back() + 1);
  s.end_program();
}

[[gnu::noinline]] bool Viewer::run_statements(ViewerServices& s) {
  ViewerVariables& v = v_;
  Single& I = v.T1;
  // The entry K of the stroke table, taken at 310: neither K nor the table changes before 350.
  std::size_t stroke = 0;
  // The statements in order from the entry `pc_`, each entry marked where it begins. A jump
  // sets the entry to go on at and goes round the loop, or, in the drawing loop, straight to the
  // label of that entry (at_310 ...); the entries run on into each other otherwise.
#if defined(__EMSCRIPTEN__)
  // No handler here: the entry being run is kept where the handler of run() reads it.
  std::size_t& pc = pc_;
#else
  // With exceptions that cost nothing until raised, the entry being run stays in a register
  // and this handler hands it on (a store at every entry costs the picture about 5 %).
  std::size_t pc = pc_;
  try {
#endif
  for (;;) {
    switch (pc) {
      case entry_of(10):
        pc = entry_of(10);
        s.set_key_legend(0);
        STATEMENT(20, 0);
        v.PX = {};
        STATEMENT(20, 1);
        v.PY = {};
        STATEMENT(20, 2);
        v.PZ = {};
        STATEMENT(20, 3);
        v.QX = {};
        STATEMENT(20, 4);
        v.QY = {};
        STATEMENT(20, 5);
        v.QZ = {};
        STATEMENT(20, 6);
        v.M11 = {};
        STATEMENT(20, 7);
        v.M12 = {};
        STATEMENT(20, 8);
        v.M13 = {};
        STATEMENT(20, 9);
        v.M21 = {};
        STATEMENT(20, 10);
        v.M22 = {};
        STATEMENT(20, 11);
        v.M23 = {};
        STATEMENT(20, 12);
        v.M31 = {};
        STATEMENT(20, 13);
        v.M32 = {};
        STATEMENT(20, 14);
        v.M33 = {};
        STATEMENT(20, 15);
        v.D = {};
        STATEMENT(20, 16);
        v.T1 = {};
        STATEMENT(20, 17);
        v.T3 = {};
        STATEMENT(20, 18);
        v.T2 = {};
        STATEMENT(20, 19);
        v.SX = {};
        STATEMENT(20, 20);
        v.SY = {};
        STATEMENT(20, 21);
        v.X0 = {};
        STATEMENT(20, 22);
        v.Y0 = {};
        STATEMENT(30);  // no operation: begins where 40 begins
        STATEMENT(40);
        s.clear_screen();
        STATEMENT(50);
        reader_.read_data_item(v.NV);
        STATEMENT(60);  // loop head: limit <- NV, I <- 1
        v.limit60 = v.NV;
        I = constant::one;
        if (!within(I, v.limit60)) {
          pc = entry_of(120);
          continue;
        }
        STATEMENT(70);
        reader_.read_data_item(element(v.X, I));
        reader_.read_data_item(element(v.Y, I));
        reader_.read_data_item(element(v.Z, I));
        STATEMENT(80);
        {
          Single& x = element(v.X, I);
          x = multiply(x, constant::scale);
        }
        STATEMENT(90);
        {
          Single& y = element(v.Y, I);
          y = multiply(y, constant::scale);
        }
        STATEMENT(100);
        {
          Single& z = element(v.Z, I);
          z = multiply(z, constant::scale);
        }
        STATEMENT(110);  // loop end: I <- I + 1
        I = add(I, constant::one);
        if (within(I, v.limit60)) {
          pc = entry_of(70);
          continue;
        }
        STATEMENT(120);
        reader_.read_data_item(v.NS);
        STATEMENT(130);  // loop head: limit <- NS, K <- 1
        v.limit130 = v.NS;
        v.K = constant::one;
        if (!within(v.K, v.limit130)) {
          pc = entry_of(160);
          continue;
        }
        STATEMENT(140);
        reader_.read_data_item(element(v.L, v.K));
        STATEMENT(150);  // loop end: K <- K + 1
        v.K = add(v.K, constant::one);
        if (within(v.K, v.limit130)) {
          pc = entry_of(140);
          continue;
        }
        STATEMENT(160);
        s.select_screen_mode(2);
        STATEMENT(170);
        v.D = constant::distance;
        STATEMENT(180);
        s.set_cursor(1, 1);
        STATEMENT(190);
        pc_ = pc;
        return true;  // run() reads the line
        STATEMENT(210);
        s.clear_screen();
        STATEMENT(220);
        v.T1 = add(divide(multiply(v.A, constant::two_pi), constant::units), constant::offset);
        STATEMENT(230);
        v.T3 = divide(multiply(v.C, constant::two_pi), constant::units);
        STATEMENT(240);
        v.T2 = divide(multiply(v.B, constant::two_pi), constant::units);
        STATEMENT(250);  // call view_setup
        s.call_subroutine(after_call(pc));
        pc = entry_of(390, 0);
        continue;
        STATEMENT(260);
        v.U1 = multiply(multiply(negate(v.D), v.C1), v.S2);
        STATEMENT(270);
        v.U2 = multiply(multiply(negate(v.D), v.C1), v.C2);
        STATEMENT(280);
        v.U3 = multiply(negate(v.D), v.S1);
        STATEMENT(290);  // no operation: begins where 300 begins
        STATEMENT(300);  // loop head: limit <- NS, K <- 1
        if (fast_enabled_ && fast_.draw(v, s)) [[likely]] {
          pc = entry_of(380);
          continue;
        }
        v.limit300 = v.NS;
        v.K = constant::one;
        if (!within(v.K, v.limit300)) {
          pc = entry_of(380);
          continue;
        }
        STATEMENT(310);  // the vertex v of the entry, for 310 to 330
      at_310:
        stroke = table_index(v.K);
        v.PX = element(v.X, absolute(v.L[stroke]));
        STATEMENT(320);
        v.PY = element(v.Y, absolute(v.L[stroke]));
        STATEMENT(330);
        v.PZ = element(v.Z, absolute(v.L[stroke]));
        STATEMENT(340);  // call project_vertex
        s.call_subroutine(after_call(pc));
        pc = entry_of(520);
        goto at_520;
        STATEMENT(350, 0);  // a positive entry draws a line
      at_350:
        if (!is_positive(v.L[stroke])) {
          pc = entry_of(360, 0);
          goto at_360;
        }
        STATEMENT(350, 1);  // from the previous point to this one; y before x
        {
          const std::int16_t from_y = screen_y(v.Y0);
          const std::int16_t from_x = screen_x(v.X0);
          const std::int16_t to_y = screen_y(v.SY);
          const std::int16_t to_x = screen_x(v.SX);
          s.draw_line(from_x, from_y, to_x, to_y, -1);
        }
        STATEMENT(360, 0);
      at_360:
        v.X0 = v.SX;
        STATEMENT(360, 1);
        v.Y0 = v.SY;
        STATEMENT(370);  // loop end: K <- K + 1
        v.K = add(v.K, constant::one);
        if (within(v.K, v.limit300)) {
          pc = entry_of(310);
          goto at_310;
        }
        STATEMENT(380);
        pc = entry_of(190);
        continue;

        // view_setup
        STATEMENT(390, 0);
        v.C2 = cosine(v.T2);
        STATEMENT(390, 1);
        v.S2 = sine(v.T2);
        STATEMENT(400, 0);
        v.C1 = cosine(v.T1);
        STATEMENT(400, 1);
        v.S1 = sine(v.T1);
        STATEMENT(410, 0);
        v.C3 = cosine(v.T3);
        STATEMENT(410, 1);
        v.S3 = sine(v.T3);
        STATEMENT(420);
        v.M11 = subtract(multiply(v.C3, v.C2), multiply(multiply(v.S2, v.S1), v.S3));
        STATEMENT(430);
        v.M12 = subtract(multiply(negate(v.C3), v.S2), multiply(multiply(v.S1, v.C2), v.S3));
        STATEMENT(440);
        v.M13 = multiply(v.C1, v.S3);
        STATEMENT(450);
        v.M21 = multiply(v.S2, v.C1);
        STATEMENT(460);
        v.M22 = multiply(v.C1, v.C2);
        STATEMENT(470);
        v.M23 = v.S1;
        STATEMENT(480);
        v.M31 = subtract(multiply(negate(v.C2), v.S3), multiply(multiply(v.S2, v.S1), v.C3));
        STATEMENT(490);
        v.M32 = subtract(multiply(v.S2, v.S3), multiply(multiply(v.S1, v.C2), v.C3));
        STATEMENT(500);
        v.M33 = multiply(v.C1, v.C3);
        STATEMENT(510);  // return from the subroutine
        pc = entry_at(s.return_from_subroutine()) + 1;
        continue;

        // project_vertex
        STATEMENT(520);
      at_520:
        v.PX = subtract(v.PX, v.U1);
        STATEMENT(530);
        v.PY = subtract(v.PY, v.U2);
        STATEMENT(540);
        v.PZ = subtract(v.PZ, v.U3);
        STATEMENT(550);
        v.QX = add(add(multiply(v.M11, v.PX), multiply(v.M12, v.PY)), multiply(v.M13, v.PZ));
        STATEMENT(560);
        v.QY = add(add(multiply(v.M21, v.PX), multiply(v.M22, v.PY)), multiply(v.M23, v.PZ));
        STATEMENT(570);
        v.QZ = add(add(multiply(v.M31, v.PX), multiply(v.M32, v.PY)), multiply(v.M33, v.PZ));
        STATEMENT(580);
        v.SX =
            add(divide(multiply(multiply(v.D, v.QX), constant::x_scale), v.QY), constant::x_centre);
        STATEMENT(590);
        v.SY = subtract(constant::y_centre,
                        divide(multiply(multiply(v.D, v.QZ), constant::y_scale), v.QY));
        STATEMENT(600);  // return from the subroutine
        pc = entry_at(s.return_from_subroutine()) + 1;
        if (pc == entry_of(350, 0)) goto at_350;
        continue;

      default:
        // The data records (610 to 1080) have no operation; after them the program ends.
        break;
    }
    return false;
  }
#if !defined(__EMSCRIPTEN__)
}
catch (const RunTimeError&) {
  pc_ = pc;
  throw;
}
#endif
}

#undef STATEMENT

}  // namespace wf
