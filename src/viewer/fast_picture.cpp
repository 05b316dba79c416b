// SPDX-License-Identifier: MIT
#include "viewer/fast_picture.hpp"

#include <cstring>

#include "viewer/viewer.hpp"

namespace wf {
namespace {

using Lanes = float __attribute__((vector_size(16)));
using Words = std::int32_t __attribute__((vector_size(16)));
using Unsigned = std::uint32_t __attribute__((vector_size(16)));  // wraps where Words may not

using single_detail::exponent_unit;
using single_detail::from_value;
using single_detail::value;
constexpr std::int32_t magnitude_mask = std::int32_t(single_detail::magnitude_mask);
constexpr std::int32_t field_254 = std::int32_t(254 * exponent_unit);

// The tests of the numeric library's fast path (numeric/single.hpp), on four lanes at once:
// each operation's result is tested as it is made, and the lanes that pass stay set in `ok`.
struct LaneTests {
  Words ok = {-1, -1, -1, -1};

  static Words words(Lanes x) noexcept { return reinterpret_cast<Words>(x); }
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
  // Zero or a normal binary32 value (field 0 to 253: a held value below 2^-126 reads as 2^127
  // or more).
  Lanes operand(Lanes x) noexcept {
    ok &= magnitude(x) < field_254;
    return x;
  }
  // Field 2 to 253, or zero.
  Lanes product(Lanes r) noexcept {
    ok &= zero_or_from<2 * exponent_unit>(magnitude(r));
    return r;
  }
  // Field 1 to 253 and not all 23 stored significand bits set, or zero.
  Lanes sum(Lanes r) noexcept {
    const Unsigned next = reinterpret_cast<Unsigned>(r) + 1u;
    ok &= zero_or_from<exponent_unit>(magnitude(r)) &
          reinterpret_cast<Words>((next & (exponent_unit - 1u)) != 0u);
    return r;
  }
  // Magnitude below `limit`.
  void below(Lanes x, float limit) noexcept {
    ok &= magnitude(x) < std::int32_t(std::bit_cast<std::uint32_t>(limit));
  }
  bool all() const noexcept { return (ok[0] & ok[1] & ok[2] & ok[3]) == -1; }
};

Lanes broadcast(float f) noexcept { return Lanes{f, f, f, f}; }

// Halves away from zero, as to_integer rounds (only the bit worth 1/2 decides), for lanes of
// magnitude below 2^24: the part cut off towards zero is exact, and a true comparison is -1.
// Lanes beyond that (which their checks refuse) may hold anything: the sum wraps there.
Words rounded(Lanes x) noexcept {
  const Words cut = __builtin_convertvector(x, Words);
  const Lanes rest = x - __builtin_convertvector(cut, Lanes);
  return reinterpret_cast<Words>(reinterpret_cast<Unsigned>(cut) -
                                 reinterpret_cast<Unsigned>(rest >= 0.5f) +
                                 reinterpret_cast<Unsigned>(rest <= -0.5f));
}

// A screen coordinate of SX or SY: the statements' conversions, which cannot fail below this.
constexpr float end_limit = 8192;
bool is_small(Single s) noexcept {
  return single_detail::is_zero_or_normal_binary32(s) && !(value(s) >= end_limit) &&
         !(value(s) <= -end_limit);
}

// The tables the strokes and vertices come from, in the order FastPicture::Tables keeps them.
std::array<const SingleTable*, 4> tables_of(const ViewerVariables& v) noexcept {
  return {&v.X, &v.Y, &v.Z, &v.L};
}

}  // namespace

bool FastPicture::same_tables(const ViewerVariables& v) const noexcept {
  if (!taken_ || std::memcmp(&v.NS, &tables_.NS, sizeof(Single)) != 0) return false;
  const auto tables = tables_of(v);
  for (std::size_t n = 0; n < tables.size(); ++n)
    if (std::memcmp(tables[n]->data(), tables_.XYZL[n].data(), sizeof(SingleTable)) != 0)
      return false;
  return true;
}

// The stroke walk and the vertex gather, with the operand tests of every gathered value.
void FastPicture::take_tables(const ViewerVariables& v) {
  tables_.NS = v.NS;
  const auto tables = tables_of(v);
  for (std::size_t n = 0; n < tables.size(); ++n) tables_.XYZL[n] = *tables[n];
  taken_ = true;
  ++tables_taken_;
  usable_ = false;
  if (!take_strokes(v)) return;
  // The last group's spare lanes repeat its last vertex.
  for (std::size_t i = vertices_; i % 4 != 0; ++i) vertex_of_slot_[i] = vertex_of_slot_[i - 1];
  LaneTests t;
  for (std::size_t n = 0; n < 3; ++n) {
    const SingleTable& table = *tables[n];
    for (std::size_t i = 0; i < vertices_; i += 4) {
      Lanes x{};
      for (std::size_t j = 0; j < 4; ++j) x[j] = value(table[vertex_of_slot_[i + j]]);
      t.operand(x);
      std::memcpy(&gathered_[n][i], &x, sizeof x);
    }
  }
  usable_ = t.all();
}

bool FastPicture::take_strokes(const ViewerVariables& v) {
  // NS strokes, a whole count from 1 to 300 (the loop runs while K, from 1, is not above NS).
  if (!single_detail::is_zero_or_normal_binary32(v.NS)) return false;
  const float ns = value(v.NS);
  if (!(ns >= 1 && ns < float(table_entries))) return false;
  const int strokes = int(ns);
  const auto count = std::size_t(strokes) + 1;
  std::array<int, table_entries> slot;
  slot.fill(-1);
  vertices_ = 0;
  for (std::size_t k = 1; k < count; ++k) {
    // A whole number within the tables: its own index, the vertex of entry k.
    const Single entry = v.L[k];
    const Single magnitude = absolute(entry);
    if (!single_detail::is_zero_or_normal_binary32(magnitude)) return false;
    const float f = value(magnitude);
    if (!(f < float(table_entries)) || float(int(f)) != f) return false;
    const auto vertex = std::size_t(f);
    if (slot[vertex] < 0) {
      slot[vertex] = int(vertices_);
      vertex_of_slot_[vertices_++] = std::uint16_t(vertex);
    }
    slot_of_[k] = std::uint16_t(slot[vertex]);
    draws_[k] = is_positive(entry);
  }
  strokes_ = strokes;
  return true;
}

// Statements 520 to 590 for every slot, four at a time, in their order and grouping, and the
// screen ends of SX and SY (statement 350's conversions) in the same lanes.
bool FastPicture::project(const ViewerVariables& v) {
  LaneTests t;
  auto variable = [&](Single s) { return t.operand(broadcast(value(s))); };
  const Lanes u1 = variable(v.U1), u2 = variable(v.U2), u3 = variable(v.U3);
  const Lanes m11 = variable(v.M11), m12 = variable(v.M12), m13 = variable(v.M13);
  const Lanes m21 = variable(v.M21), m22 = variable(v.M22), m23 = variable(v.M23);
  const Lanes m31 = variable(v.M31), m32 = variable(v.M32), m33 = variable(v.M33);
  const Lanes d = variable(v.D);
  const Lanes x_scale = broadcast(value(constant::x_scale));
  const Lanes y_scale = broadcast(value(constant::y_scale));
  const Lanes x_centre = broadcast(value(constant::x_centre));
  const Lanes y_centre = broadcast(value(constant::y_centre));
  const Lanes x_margin = broadcast(value(constant::x_margin));
  const Lanes y_margin = broadcast(value(constant::y_margin));
  for (std::size_t i = 0; i < vertices_; i += 4) {
    auto gathered = [&](std::size_t n) {
      Lanes x;
      std::memcpy(&x, &gathered_[n][i], sizeof x);
      return x;
    };
    const Lanes px = t.sum(gathered(0) - u1);
    const Lanes py = t.sum(gathered(1) - u2);
    const Lanes pz = t.sum(gathered(2) - u3);
    const Lanes qx = t.sum(t.sum(t.product(m11 * px) + t.product(m12 * py)) + t.product(m13 * pz));
    const Lanes qy = t.sum(t.sum(t.product(m21 * px) + t.product(m22 * py)) + t.product(m23 * pz));
    const Lanes qz = t.sum(t.sum(t.product(m31 * px) + t.product(m32 * py)) + t.product(m33 * pz));
    const Lanes sx = t.sum(t.product(t.product(t.product(d * qx) * x_scale) / qy) + x_centre);
    const Lanes sy = t.sum(y_centre - t.product(t.product(t.product(d * qz) * y_scale) / qy));
    t.below(sx, end_limit);
    t.below(sy, end_limit);
    // screen_x and screen_y: SX doubled (exact below the limit), each plus its margin, each
    // rounded half away from zero (a zero sum, which the numeric library makes zero, and the
    // binary32 -0 both give 0).
    const Words ex = rounded(t.sum(sx + sx + x_margin));
    const Words ey = rounded(t.sum(sy + y_margin));
    std::memcpy(&end_x_[i], &ex, sizeof ex);
    std::memcpy(&end_y_[i], &ey, sizeof ey);
  }
  return t.all();
}

// PX to SY of the slot's vertex, by statements 310 to 330 and 520 to 590 themselves.
void FastPicture::set_projected(ViewerVariables& v, std::size_t slot) const noexcept {
  const std::size_t vertex = vertex_of_slot_[slot];
  v.PX = subtract(v.X[vertex], v.U1);
  v.PY = subtract(v.Y[vertex], v.U2);
  v.PZ = subtract(v.Z[vertex], v.U3);
  v.QX = add(add(multiply(v.M11, v.PX), multiply(v.M12, v.PY)), multiply(v.M13, v.PZ));
  v.QY = add(add(multiply(v.M21, v.PX), multiply(v.M22, v.PY)), multiply(v.M23, v.PZ));
  v.QZ = add(add(multiply(v.M31, v.PX), multiply(v.M32, v.PY)), multiply(v.M33, v.PZ));
  v.SX = add(divide(multiply(multiply(v.D, v.QX), constant::x_scale), v.QY), constant::x_centre);
  v.SY =
      subtract(constant::y_centre, divide(multiply(multiply(v.D, v.QZ), constant::y_scale), v.QY));
}

bool FastPicture::draw(ViewerVariables& v, ViewerServices& s) {
  // The call of 340 keeps its return point on the services' own stack, and has room there.
  const ReturnStack* const stack = s.return_stack();
  if (stack == nullptr || stack->depth() >= ReturnStack::capacity) return fall_back();
  if (!same_tables(v)) take_tables(v);
  if (!usable_ || !project(v) || !is_small(v.X0) || !is_small(v.Y0)) return fall_back();

  // Statement 300, then the lines in table order from the point of X0 and Y0.
  v.limit300 = v.NS;
  draw_lines(s, screen_x(v.X0), screen_y(v.Y0));
  // As the loop leaves them: K one past NS, the last entry's projection, its point in X0, Y0.
  v.K = Single::from_integer(strokes_ + 1);
  set_projected(v, slot_of_[std::size_t(strokes_)]);
  v.X0 = v.SX, v.Y0 = v.SY;
  return true;
}

void FastPicture::draw_lines(ViewerServices& s, std::int16_t from_x, std::int16_t from_y) {
  std::size_t count = 0;
  for (int k = 1; k <= strokes_; ++k) {
    const std::size_t slot = slot_of_[std::size_t(k)];
    const auto to_x = std::int16_t(end_x_[slot]), to_y = std::int16_t(end_y_[slot]);
    lines_[count] = {from_x, from_y, to_x, to_y};
    count += draws_[std::size_t(k)];
    from_x = to_x, from_y = to_y;
  }
  if (s.draw_lines({lines_.data(), count}, -1)) [[likely]]
    return;
  ++lines_one_by_one_;
  count = 0;
  for (int k = 1; k <= strokes_; ++k) {
    if (!draws_[std::size_t(k)]) continue;
    const ViewerServices::LineEnds& line = lines_[count++];
    drawing_ = k;
    s.draw_line(line[0], line[1], line[2], line[3], -1);
  }
  drawing_ = 0;
}

void FastPicture::settle(ViewerVariables& v) noexcept {
  const auto k = std::size_t(drawing_);
  drawing_ = 0;
  v.K = Single::from_integer(int(k));
  if (k > 1) {
    set_projected(v, slot_of_[k - 1]);
    v.X0 = v.SX, v.Y0 = v.SY;
  }
  set_projected(v, slot_of_[k]);
}

}  // namespace wf
