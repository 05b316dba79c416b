// SPDX-License-Identifier: MIT
#include "viewer/viewer.hpp"

#include <bit>
#include <cstddef>
#include <cstring>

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
  if (f >= 0 && f < float(table_entries)) [[likely]] {
    const int whole = int(f);
    if (float(whole) == f) [[likely]]
      return std::size_t(whole);
  }
  std::uint16_t i = std::uint16_t(to_integer(index));
  if (i >= table_entries) raise_error(error_code::subscript_out_of_range);
  return i;
}

// The entry of a Single index whose whole number is already expected: the expected one where
// the index holds it, `table_index` otherwise. The check does not stand in the way of the read
// of the entry: that read starts from the expectation at once and does not wait for the index
// to be converted, which in the drawing loop would hold up every later operation of the stroke.
[[gnu::always_inline]] inline std::size_t expected_index(Single index, std::size_t expected) {
  if (expected < table_entries &&
      single_detail::held_pattern(index) ==
          single_detail::held_pattern(single_detail::from_value(float(expected)))) [[likely]]
    return expected;
  return table_index(index);
}

[[gnu::always_inline]] inline Single& element(SingleTable& table, Single index) {
  return table[table_index(index)];
}

// The projection, statements 520 to 590, all at once in binary32 arithmetic, in the statements'
// order and grouping, the three rows side by side in the lanes of one vector (each lane is
// rounded on its own, as a scalar operation would be). Each result is the Single one where its
// operands are zero or normal binary32 values and the result is zero or passes the fast path's
// test (numeric/single.hpp: field 2 to 253 for products and quotients; for sums 1 to 253 and
// not all stored significand bits set). So only the variables read are tested as operands, and
// each result, lane by lane. Where every test passes, the variables are set as the statements
// would set them; otherwise nothing is changed and the caller runs the statements one by one,
// so that a run-time error names its own statement.
class ProjectionAtOnce {
 public:
  using Lanes = float __attribute__((vector_size(16)));
  using Words = std::int32_t __attribute__((vector_size(16)));
  using Unsigned = std::uint32_t __attribute__((vector_size(16)));  // wraps where Words may not
  using Halves = std::uint64_t __attribute__((vector_size(16)));

  [[gnu::always_inline]] bool run(ViewerVariables& v) noexcept {
    const Lanes p = sum(point(v) - input(v, offsetof(ViewerVariables, U1), first_three));
    const Lanes r1 = input(v, offsetof(ViewerVariables, M11), all_four);  // M11 M12 M13 M21
    const Lanes r2 = input(v, offsetof(ViewerVariables, M21), all_four);  // M21 M22 M23 M31
    const Lanes r3 = input(v, offsetof(ViewerVariables, M31), all_four);  // M31 M32 M33 D
    // The columns of the rotation, lane 3 zero: M11 M21 M31, M12 M22 M32, M13 M23 M33.
    const Lanes zero{};
    const Lanes r12 = __builtin_shufflevector(r1, r2, 0, 4, 1, 5);    // M11 M21 M12 M22
    const Lanes r3z = __builtin_shufflevector(r3, zero, 0, 4, 1, 4);  // M31 0 M32 0
    const Lanes c1 = __builtin_shufflevector(r12, r3z, 0, 1, 4, 5);
    const Lanes c2 = __builtin_shufflevector(r12, r3z, 2, 3, 6, 7);
    const Lanes c3 =
        __builtin_shufflevector(__builtin_shufflevector(r1, r2, 2, 6, 2, 6),
                                __builtin_shufflevector(r3, zero, 2, 4, 2, 4), 0, 1, 4, 5);
    const Lanes px = __builtin_shufflevector(p, p, 0, 0, 0, 0);
    const Lanes py = __builtin_shufflevector(p, p, 1, 1, 1, 1);
    const Lanes pz = __builtin_shufflevector(p, p, 2, 2, 2, 2);
    // QX, QY, QZ: (M.1 x PX + M.2 x PY) + M.3 x PZ for the rows 1, 2, 3 (lane 3 zero).
    const Lanes q = sum(sum(product(c1 * px) + product(c2 * py)) + product(c3 * pz));
    // SX and SY: ((D x QX) x 13.5) / QY + 135 and 80 - ((D x QZ) x 11.5) / QY.
    const Lanes d = __builtin_shufflevector(r3, r3, 3, 3, 3, 3);
    const Lanes qxz = __builtin_shufflevector(q, q, 0, 2, 0, 2);
    const Lanes qy = __builtin_shufflevector(q, q, 1, 1, 1, 1);
    const Lanes scaled = product(product(product(d * qxz) * scales) / qy);
    const Lanes sxy = sum(centres + scaled * signs);
    const Halves ok = reinterpret_cast<Halves>(ok_);
    if ((ok[0] & ok[1]) != ~std::uint64_t{0}) [[unlikely]]
      return false;
    // A row whose products are all zero may sum to -0, which no Single holds: + 0 makes it 0.
    const Lanes qs = q + Lanes{0, 0, 0, 0};
    using single_detail::from_value;
    v.PX = from_value(p[0]), v.PY = from_value(p[1]), v.PZ = from_value(p[2]);
    v.QX = from_value(qs[0]), v.QY = from_value(qs[1]), v.QZ = from_value(qs[2]);
    v.SX = from_value(sxy[0]), v.SY = from_value(sxy[1]);
    return true;
  }

 private:
  static constexpr Words first_three{-1, -1, -1, 0}, all_four{-1, -1, -1, -1};
  static constexpr Lanes scales{
      single_detail::value(constant::x_scale), single_detail::value(constant::y_scale),
      single_detail::value(constant::x_scale), single_detail::value(constant::y_scale)};
  static constexpr Lanes centres{
      single_detail::value(constant::x_centre), single_detail::value(constant::y_centre),
      single_detail::value(constant::x_centre), single_detail::value(constant::y_centre)};
  static constexpr Lanes signs{1, -1, 1, -1};

  static Words words(Lanes x) noexcept { return reinterpret_cast<Words>(x); }
  static constexpr std::int32_t magnitude_mask = std::int32_t(single_detail::magnitude_mask);
  static constexpr std::uint32_t exponent_unit = single_detail::exponent_unit;
  static constexpr std::int32_t field_254 = std::int32_t(254 * exponent_unit);

  static Words magnitude(Lanes x) noexcept { return words(x) & magnitude_mask; }
  // Lanes whose magnitude m lies in [low, 254 in the field), by one signed comparison of
  // m - low + 2^31 (added as unsigned lanes, where it wraps as the comparison wants); or is zero.
  template <std::uint32_t Low>
  static Words zero_or_from(Words m) noexcept {
    constexpr std::uint32_t shift = 0x80000000u - Low;
    constexpr std::int32_t top = std::int32_t(0x80000000u + (std::uint32_t(field_254) - Low));
    const Words moved = reinterpret_cast<Words>(reinterpret_cast<Unsigned>(m) + shift);
    return (moved < top) | (m == 0);
  }

  // Four consecutive variables from the one at `offset` (the lanes outside `lanes` made zero),
  // each zero or a normal binary32 value (field 0 to 253: a held value below 2^-126 reads as
  // 2^127 or more).
  [[gnu::always_inline]] Lanes input(const ViewerVariables& v, std::size_t offset,
                                     Words lanes) noexcept {
    Words x;
    std::memcpy(&x, reinterpret_cast<const unsigned char*>(&v) + offset, sizeof x);
    return operands(reinterpret_cast<Lanes>(x & lanes));
  }
  // PX, PY and PZ (lane 3 zero), read one by one: they were stored one by one just before, and
  // one wide read of three fresh narrow stores waits for them to reach the cache.
  [[gnu::always_inline]] Lanes point(const ViewerVariables& v) noexcept {
    using single_detail::value;
    return operands(Lanes{value(v.PX), value(v.PY), value(v.PZ), 0});
  }
  [[gnu::always_inline]] Lanes operands(Lanes x) noexcept {
    ok_ &= magnitude(x) < field_254;
    return x;
  }
  [[gnu::always_inline]] Lanes product(Lanes r) noexcept {
    ok_ &= zero_or_from<2 * exponent_unit>(magnitude(r));
    return r;
  }
  // Also not all 23 stored significand bits set.
  [[gnu::always_inline]] Lanes sum(Lanes r) noexcept {
    const Unsigned next = reinterpret_cast<Unsigned>(r) + 1u;
    ok_ &= zero_or_from<exponent_unit>(magnitude(r)) &
           reinterpret_cast<Words>((next & (exponent_unit - 1u)) != 0u);
    return r;
  }

  Words ok_ = all_four;
};
static_assert(offsetof(ViewerVariables, QX) == offsetof(ViewerVariables, PX) + 12 &&
                  offsetof(ViewerVariables, M21) == offsetof(ViewerVariables, M11) + 12 &&
                  offsetof(ViewerVariables, M31) == offsetof(ViewerVariables, M21) + 12 &&
                  offsetof(ViewerVariables, D) == offsetof(ViewerVariables, M33) + 4 &&
                  offsetof(ViewerVariables, U3) == offsetof(ViewerVariables, U1) + 8 &&
                  offsetof(ViewerVariables, limit60) == offsetof(ViewerVariables, U3) + 4 &&
                  sizeof(Single) == 4,
              "the projection reads its variables four at a time");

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
  // The entry K of the stroke table and its vertex, taken at 310: neither K nor the table
  // changes before 350.
  std::size_t stroke = 0, vertex = 0;
  // The entry that K names next, as the loop counts it: 1 at 300, one more at 370.
  std::size_t next_stroke = 0;
  // The line end just drawn, as screen integers of SX and SY. The next entry's line starts
  // from X0 and Y0, which 360 sets to that SX and SY: the same conversions of the same values,
  // so they are taken from here while no other value has come between.
  std::int16_t end_x = 0, end_y = 0;
  bool end_kept = false;
  // The subroutine calls: on the return stack itself where the services hand it out.
  ReturnStack* const stack = s.return_stack();
  auto call = [&](std::uint16_t back) {
    if (stack != nullptr) [[likely]]
      stack->call(back);
    else
      s.call_subroutine(back);
  };
  auto return_point = [&] {
    return stack != nullptr ? stack->return_from() : s.return_from_subroutine();
  };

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
        call(after_call(pc));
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
        v.limit300 = v.NS;
        v.K = constant::one;
        next_stroke = 1;
        end_kept = false;
        if (!within(v.K, v.limit300)) {
          pc = entry_of(380);
          continue;
        }
        STATEMENT(310);  // the vertex v of the entry, for 310 to 330
      at_310:
        stroke = expected_index(v.K, next_stroke);
        vertex = expected_index(absolute(v.L[stroke]), vertex_of_[stroke]);
        vertex_of_[stroke] = std::uint16_t(vertex);
        v.PX = v.X[vertex];
        STATEMENT(320);
        v.PY = v.Y[vertex];
        STATEMENT(330);
        v.PZ = v.Z[vertex];
        STATEMENT(340);  // call project_vertex
        call(after_call(pc));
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
          if (!end_kept) {
            end_y = to_integer(add(v.Y0, constant::y_margin));
            end_x = to_integer(add(times_two(v.X0), constant::x_margin));
          }
          const std::int16_t from_x = end_x, from_y = end_y;
          end_y = to_integer(add(v.SY, constant::y_margin));
          end_x = to_integer(add(times_two(v.SX), constant::x_margin));
          s.draw_line(from_x, from_y, end_x, end_y, -1);
          end_kept = true;
          pc = entry_of(360, 0);
          goto next_point;
        }
        STATEMENT(360, 0);
      at_360:
        end_kept = false;
      next_point:
        v.X0 = v.SX;
        STATEMENT(360, 1);
        v.Y0 = v.SY;
        STATEMENT(370);  // loop end: K <- K + 1
        v.K = add(v.K, constant::one);
        next_stroke = stroke + 1;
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
        pc = entry_at(return_point()) + 1;
        continue;

        // project_vertex
        STATEMENT(520);
      at_520:
        if (ProjectionAtOnce{}.run(v)) [[likely]] {
          pc = entry_of(600);
          goto projected;
        }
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
      projected:
        pc = entry_at(return_point()) + 1;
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
