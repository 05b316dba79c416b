#include "viewer/viewer.hpp"

#include "control/run_time_error.hpp"
#include "viewer/data_records.hpp"
#include "viewer/statements.hpp"

namespace wf {
namespace {

// The operations a statement calls. Each first moves the position past its own call, so that
// an error it raises names the place just after the call, inside the calling statement.
class Calls {
 public:
  explicit Calls(std::uint16_t& position) noexcept : position_(position) {}

  Single add(Single a, Single b) { return step(), wf::add(a, b); }
  Single subtract(Single a, Single b) { return step(), wf::subtract(a, b); }
  Single multiply(Single a, Single b) { return step(), wf::multiply(a, b); }
  Single divide(Single a, Single b) { return step(), wf::divide(a, b); }
  Single twice(Single a) { return step(), wf::times_power_of_two(a, 1); }
  Single negate(Single a) { return step(), wf::negate(a); }
  Single absolute(Single a) { return step(), wf::absolute(a); }
  Single sine(Single a) { return step(), wf::sine(a); }
  Single cosine(Single a) { return step(), wf::cosine(a); }
  bool is_positive(Single a) { return step(), wf::is_positive(a); }
  // A loop goes on while its counter is not greater than its limit.
  bool within(Single counter, Single limit) {
    return step(), wf::compare(counter, limit) != std::strong_ordering::greater;
  }
  std::int16_t to_integer(Single a) { return step(), wf::to_integer(a); }
  // A table entry by a Single index; an index outside the table is error 9, so that no
  // record block can reach memory beyond the 301 entries.
  Single& element(SingleTable& table, Single index) {
    std::int16_t i = to_integer(index);
    if (i < 0 || std::size_t(i) >= table.size()) raise_error(error_code::subscript_out_of_range);
    return table[std::size_t(i)];
  }
  void read(DataReader& reader, Single& target) { step(), reader.read_data_item(target); }
  // Moves past a call to one of the services and gives the place just after it.
  std::uint16_t here() { return step(), position_; }

 private:
  void step() noexcept { ++position_; }
  std::uint16_t& position_;
};

constexpr std::size_t entry_20 = entry_of(20);

}  // namespace

Viewer::Viewer() noexcept : Viewer(model_record_block()) {}

Viewer::Viewer(std::span<const std::uint8_t> records) noexcept : reader_(records) {}

void Viewer::run(ViewerServices& s) {
  ViewerVariables& v = v_;
  Calls op(position_);
  namespace k = constant;
  // The variables set to zero by the 23 sub-statements of statement 20, in their order.
  Single* const zeroed[23] = {&v.PX,  &v.PY,  &v.PZ,  &v.QX,  &v.QY,  &v.QZ,  &v.M11, &v.M12,
                              &v.M13, &v.M21, &v.M22, &v.M23, &v.M31, &v.M32, &v.M33, &v.D,
                              &v.T1,  &v.T3,  &v.T2,  &v.SX,  &v.SY,  &v.X0,  &v.Y0};
  Single* const typed[3] = {&v.A, &v.B, &v.C};
  Single& I = v.T1;

  position_ = 0;
  op.here(), s.program_start_hook();

  // One case per statement entry, in statement order; a case that ends with `break` goes on
  // with the next entry, a jump sets the entry and continues.
  std::size_t pc = entry_of(10);
  for (;;) {
    position_ = entry_starts[pc];
    switch (pc) {
      case entry_of(10):
        op.here(), s.set_key_legend(0);
        break;
      case entry_of(40):
        op.here(), s.clear_screen();
        break;
      case entry_of(50):
        op.read(reader_, v.NV);
        break;
      case entry_of(60):  // loop head: limit <- NV, I <- 1
        v.limit60 = v.NV;
        I = k::one;
        if (!op.within(I, v.limit60)) {
          pc = entry_of(120);
          continue;
        }
        break;
      case entry_of(70):
        op.read(reader_, op.element(v.X, I));
        op.read(reader_, op.element(v.Y, I));
        op.read(reader_, op.element(v.Z, I));
        break;
      case entry_of(80): {
        Single& x = op.element(v.X, I);
        x = op.multiply(x, k::scale);
      } break;
      case entry_of(90): {
        Single& y = op.element(v.Y, I);
        y = op.multiply(y, k::scale);
      } break;
      case entry_of(100): {
        Single& z = op.element(v.Z, I);
        z = op.multiply(z, k::scale);
      } break;
      case entry_of(110):  // loop end: I <- I + 1
        I = op.add(I, k::one);
        if (op.within(I, v.limit60)) {
          pc = entry_of(70);
          continue;
        }
        break;
      case entry_of(120):
        op.read(reader_, v.NS);
        break;
      case entry_of(130):  // loop head: limit <- NS, K <- 1
        v.limit130 = v.NS;
        v.K = k::one;
        if (!op.within(v.K, v.limit130)) {
          pc = entry_of(160);
          continue;
        }
        break;
      case entry_of(140):
        op.read(reader_, op.element(v.L, v.K));
        break;
      case entry_of(150):  // loop end: K <- K + 1
        v.K = op.add(v.K, k::one);
        if (op.within(v.K, v.limit130)) {
          pc = entry_of(140);
          continue;
        }
        break;
      case entry_of(160):
        op.here(), s.select_screen_mode(2);
        break;
      case entry_of(170):
        v.D = k::distance;
        break;
      case entry_of(180):
        op.here(), s.set_cursor(1, 1);
        break;
      case entry_of(190):
        op.here(), s.read_numbers(angle_prompt, 0, typed);
        break;
      case entry_of(210):
        op.here(), s.clear_screen();
        break;
      case entry_of(220):
        v.T1 = op.add(op.divide(op.multiply(v.A, k::two_pi), k::units), k::offset);
        break;
      case entry_of(230):
        v.T3 = op.divide(op.multiply(v.C, k::two_pi), k::units);
        break;
      case entry_of(240):
        v.T2 = op.divide(op.multiply(v.B, k::two_pi), k::units);
        break;
      case entry_of(250):  // call view_setup
        s.call_subroutine(op.here());
        pc = entry_of(390, 0);
        continue;
      case entry_of(260):
        v.U1 = op.multiply(op.multiply(op.negate(v.D), v.C1), v.S2);
        break;
      case entry_of(270):
        v.U2 = op.multiply(op.multiply(op.negate(v.D), v.C1), v.C2);
        break;
      case entry_of(280):
        v.U3 = op.multiply(op.negate(v.D), v.S1);
        break;
      case entry_of(300):  // loop head: limit <- NS, K <- 1
        v.limit300 = v.NS;
        v.K = k::one;
        if (!op.within(v.K, v.limit300)) {
          pc = entry_of(380);
          continue;
        }
        break;
      case entry_of(310):
        v.PX = op.element(v.X, op.absolute(op.element(v.L, v.K)));
        break;
      case entry_of(320):
        v.PY = op.element(v.Y, op.absolute(op.element(v.L, v.K)));
        break;
      case entry_of(330):
        v.PZ = op.element(v.Z, op.absolute(op.element(v.L, v.K)));
        break;
      case entry_of(340):  // call project_vertex
        s.call_subroutine(op.here());
        pc = entry_of(520);
        continue;
      case entry_of(350, 0):  // a positive entry draws a line
        if (!op.is_positive(op.element(v.L, v.K))) {
          pc = entry_of(360, 0);
          continue;
        }
        break;
      case entry_of(350, 1): {  // from the previous point to this one; y before x
        std::int16_t y0 = op.to_integer(op.add(v.Y0, k::y_margin));
        std::int16_t x0 = op.to_integer(op.add(op.twice(v.X0), k::x_margin));
        op.here(), s.line_from(x0, y0);
        std::int16_t y1 = op.to_integer(op.add(v.SY, k::y_margin));
        std::int16_t x1 = op.to_integer(op.add(op.twice(v.SX), k::x_margin));
        op.here(), s.line_to(x1, y1, -1);
      } break;
      case entry_of(360, 0):
        v.X0 = v.SX;
        break;
      case entry_of(360, 1):
        v.Y0 = v.SY;
        break;
      case entry_of(370):  // loop end: K <- K + 1
        v.K = op.add(v.K, k::one);
        if (op.within(v.K, v.limit300)) {
          pc = entry_of(310);
          continue;
        }
        break;
      case entry_of(380):
        pc = entry_of(190);
        continue;

      // view_setup
      case entry_of(390, 0):
        v.C2 = op.cosine(v.T2);
        break;
      case entry_of(390, 1):
        v.S2 = op.sine(v.T2);
        break;
      case entry_of(400, 0):
        v.C1 = op.cosine(v.T1);
        break;
      case entry_of(400, 1):
        v.S1 = op.sine(v.T1);
        break;
      case entry_of(410, 0):
        v.C3 = op.cosine(v.T3);
        break;
      case entry_of(410, 1):
        v.S3 = op.sine(v.T3);
        break;
      case entry_of(420):
        v.M11 = op.subtract(op.multiply(v.C3, v.C2), op.multiply(op.multiply(v.S2, v.S1), v.S3));
        break;
      case entry_of(430):
        v.M12 = op.subtract(op.multiply(op.negate(v.C3), v.S2),
                            op.multiply(op.multiply(v.S1, v.C2), v.S3));
        break;
      case entry_of(440):
        v.M13 = op.multiply(v.C1, v.S3);
        break;
      case entry_of(450):
        v.M21 = op.multiply(v.S2, v.C1);
        break;
      case entry_of(460):
        v.M22 = op.multiply(v.C1, v.C2);
        break;
      case entry_of(470):
        v.M23 = v.S1;
        break;
      case entry_of(480):
        v.M31 = op.subtract(op.multiply(op.negate(v.C2), v.S3),
                            op.multiply(op.multiply(v.S2, v.S1), v.C3));
        break;
      case entry_of(490):
        v.M32 = op.subtract(op.multiply(v.S2, v.S3), op.multiply(op.multiply(v.S1, v.C2), v.C3));
        break;
      case entry_of(500):
        v.M33 = op.multiply(v.C1, v.C3);
        break;
      case entry_of(510):  // return from the subroutine
      case entry_of(600):
        op.here();
        pc = entry_at(s.return_from_subroutine()) + 1;
        continue;

      // project_vertex
      case entry_of(520):
        v.PX = op.subtract(v.PX, v.U1);
        break;
      case entry_of(530):
        v.PY = op.subtract(v.PY, v.U2);
        break;
      case entry_of(540):
        v.PZ = op.subtract(v.PZ, v.U3);
        break;
      case entry_of(550):
        v.QX = op.add(op.add(op.multiply(v.M11, v.PX), op.multiply(v.M12, v.PY)),
                      op.multiply(v.M13, v.PZ));
        break;
      case entry_of(560):
        v.QY = op.add(op.add(op.multiply(v.M21, v.PX), op.multiply(v.M22, v.PY)),
                      op.multiply(v.M23, v.PZ));
        break;
      case entry_of(570):
        v.QZ = op.add(op.add(op.multiply(v.M31, v.PX), op.multiply(v.M32, v.PY)),
                      op.multiply(v.M33, v.PZ));
        break;
      case entry_of(580):
        v.SX =
            op.add(op.divide(op.multiply(op.multiply(v.D, v.QX), k::x_scale), v.QY), k::x_centre);
        break;
      case entry_of(590):
        v.SY = op.subtract(k::y_centre,
                           op.divide(op.multiply(op.multiply(v.D, v.QZ), k::y_scale), v.QY));
        break;

      default:
        // Statement 20 sets one variable per sub-statement; 30, 290 and the data records
        // have no operation.
        if (pc >= entry_20 && pc < entry_20 + 23) *zeroed[pc - entry_20] = Single{};
        break;
    }
    if (++pc == statement_entries) {
      op.here(), s.end_program();
      return;
    }
  }
}

}  // namespace wf
