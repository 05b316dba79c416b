// SPDX-License-Identifier: MIT
#pragma once
// The viewer: its variables and its numbered statements, run in order from statement 10. It
// loads the model once, then asks for three angles and draws the aircraft, for ever.
#include <array>
#include <cstdint>
#include <span>

#include "numeric/single.hpp"
#include "viewer/data_reader.hpp"
#include "viewer/fast_picture.hpp"
#include "viewer/services.hpp"
#include "viewer/tables.hpp"

namespace wf {

// Every variable of the viewer; all are zero when the first statement runs. `T1` is also the
// counter of the vertex loading loop.
struct ViewerVariables {
  Single PX, PY, PZ, QX, QY, QZ;
  Single M11, M12, M13, M21, M22, M23, M31, M32, M33;
  Single D, T1, T2, T3, SX, SY, X0, Y0;
  Single NV, NS, K, A, B, C;
  Single C1, S1, C2, S2, C3, S3, U1, U2, U3;
  Single limit60, limit130, limit300;  // the hidden loop limits
  SingleTable X, Y, Z, L;
};

// The stored constants, exactly as held.
namespace constant {
inline constexpr Single one = Single::from_integer(1);
inline constexpr Single scale = Single::from_parts(false, 16106127, 125);   // 0.12
inline constexpr Single two_pi = Single::from_parts(false, 13170115, 131);  // 6.28
inline constexpr Single offset = Single::from_parts(true, 13176825, 130);   // -3.1416
inline constexpr Single units = Single::from_integer(255);
inline constexpr Single distance = Single::from_integer(120);
inline constexpr Single x_scale = Single::from_parts(false, 27u << 19, 132);  // 13.5
inline constexpr Single y_scale = Single::from_parts(false, 23u << 19, 132);  // 11.5
inline constexpr Single x_centre = Single::from_integer(135);
inline constexpr Single y_centre = Single::from_integer(80);
inline constexpr Single y_margin = Single::from_integer(20);
inline constexpr Single x_margin = Single::from_integer(75);
}  // namespace constant

// Statement 350's screen coordinates of a point: x doubled, both moved by their margins, each
// converted to an integer (error 6 when it does not fit).
inline std::int16_t screen_x(Single x) { return to_integer(add(times_two(x), constant::x_margin)); }
inline std::int16_t screen_y(Single y) { return to_integer(add(y, constant::y_margin)); }

inline constexpr std::string_view angle_prompt = "INPUT  ANY 3 ANGLES (X,Y,Z)";

class Viewer {
 public:
  // The built-in model's records.
  Viewer() noexcept;
  // Another record block, of the same form.
  explicit Viewer(std::span<const std::uint8_t> records) noexcept;

  // Runs the sequence from the program-start hook on. It has no normal way out: it ends when
  // a service raises a run-time error or ends the run.
  void run(ViewerServices& services);

  // Where the latest run-time error was raised: the place just after the failing call, inside
  // its statement (or before the first statement, for the program-start hook).
  std::uint16_t position() const noexcept { return position_; }

  ViewerVariables& variables() noexcept { return v_; }
  const ViewerVariables& variables() const noexcept { return v_; }
  DataReader& reader() noexcept { return reader_; }

  // The drawing loop's faster form (viewer/fast_picture.hpp), on unless switched off; and how
  // many pictures the statements drew instead while it was on.
  void enable_fast_picture(bool on) noexcept { fast_enabled_ = on; }
  std::uint64_t fast_picture_fallbacks() const noexcept { return fast_.fallbacks(); }
  // And how many of its pictures had their lines drawn one by one.
  std::uint64_t fast_picture_lines_one_by_one() const noexcept { return fast_.lines_one_by_one(); }
  // And how many times it took the model's tables.
  std::uint64_t fast_picture_tables_taken() const noexcept { return fast_.tables_taken(); }

 private:
  // The statements from the entry `pc_` on: true when they stop at statement 190 for its line
  // (`pc_` then names 190), false at the end of the sequence.
  bool run_statements(ViewerServices& services);

  ViewerVariables v_;
  DataReader reader_;
  std::uint16_t position_ = 0;
  std::size_t pc_ = 0;  // the statement entry being run
  FastPicture fast_;
  bool fast_enabled_ = true;
};

}  // namespace wf
