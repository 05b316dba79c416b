// SPDX-License-Identifier: MIT
// The view transform and the drawing loop, on the two worked pictures: every intermediate value
// to the digits given, the line end points, and the number of lines of a picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "viewer_stand_in.hpp"

namespace wf {
namespace {

using testing::DrawnLine;
using testing::StandInRun;
using testing::whole;

// True when `value`, written with the digits of `shown`, reads as `shown`: within half a unit
// of the last digit shown ("-3.141600", "7.115634e-6", "0").
::testing::AssertionResult reads_as(double value, const std::string& shown) {
  // A text without 'e' gives npos here, so the substr below keeps the whole string and the
  // exponent stays 0.
  std::size_t e = shown.find('e');
  std::string mantissa = shown.substr(0, e);
  int exponent = e == std::string::npos ? 0 : std::stoi(shown.substr(e + 1));
  std::size_t point = mantissa.find('.');
  int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
  double expected = std::stod(shown);
  // Half a unit of the last digit, scaled by the exponent: "7.115634e-6" has 6 decimals and
  // exponent -6, so the tolerance is 0.5e-12, while "120" accepts 119.5 to 120.5. The factor just
  // above 1 keeps a value lying exactly on the half from failing through rounding in double.
  double tolerance = 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
  if (std::fabs(value - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << value << " does not read as " << shown;
}

// One row of a check. The text in `digits` sets both the expected value and its tolerance, so
// writing more digits makes the check stricter.
struct Shown {
  const char* name;
  Single value;
  const char* digits;
};

// EXPECT rather than ASSERT, so one run reports every value that is off, each under its name.
void expect_all(const std::vector<Shown>& values) {
  for (const auto& s : values) EXPECT_TRUE(reads_as(s.value.to_double(), s.digits)) << s.name;
}

// Exact comparison is meant here: 6.28, -3.1416 and 0.12 have no finite binary form, so the long
// decimals spell out the nearby values that are really stored. Later digits depend on them.
TEST(ViewTransform, StoredConstantsHoldTheirExactValues) {
  EXPECT_EQ(constant::two_pi.to_double(), 6.280000209808349609375);
  EXPECT_EQ(constant::offset.to_double(), -3.14159989356994628906250);
  EXPECT_EQ(constant::scale.to_double(), 0.119999997317790985107421875);
  EXPECT_EQ(constant::x_scale.to_double(), 13.5);
  EXPECT_EQ(constant::y_scale.to_double(), 11.5);
  const std::pair<Single, double> whole_numbers[] = {
      {constant::units, 255},   {constant::distance, 120}, {constant::x_centre, 135},
      {constant::y_centre, 80}, {constant::y_margin, 20},  {constant::x_margin, 75},
      {constant::one, 1}};
  for (auto [s, d] : whole_numbers) EXPECT_EQ(s.to_double(), d);
}

// With zero angles T1 is the offset alone. It is -3.1416 and not exactly minus pi, so S1 comes out
// as a tiny positive number instead of 0, and that carries into U3: -120 * 7.115634e-6 =
// -8.538761e-4.
TEST(ViewTransform, ViewFromAboveForZeroAngles) {
  StandInRun run({{whole(0), whole(0), whole(0)}});
  const auto& v = run.viewer.variables();
  expect_all({{"T1", v.T1, "-3.141600"},
              {"T2", v.T2, "0"},
              {"T3", v.T3, "0"},
              {"C1", v.C1, "-1"},
              {"S1", v.S1, "7.115634e-6"},
              {"C2", v.C2, "1"},
              {"S2", v.S2, "0"},
              {"C3", v.C3, "1"},
              {"S3", v.S3, "0"},
              {"U1", v.U1, "0"},
              {"U2", v.U2, "120"},
              {"U3", v.U3, "-8.538761e-4"}});
  // Rotation rows (1, 0, 0), (0, -1, S1), (0, -S1, -1), exactly.
  const Single rows[9] = {v.M11, v.M12, v.M13, v.M21, v.M22, v.M23, v.M31, v.M32, v.M33};
  // The S1 entries are taken from the run itself, not from rounded digits, so that the comparison
  // can be exact.
  const Single expected[9] = {whole(1), {}, {}, {}, whole(-1), v.S1, {}, negate(v.S1), whole(-1)};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rows[i], expected[i]) << "entry " << i;

  // ASSERT, because the lines below index the picture and its projections and must not run when
  // these are missing.
  ASSERT_EQ(run.services.pictures.size(), 1u);
  const auto& picture = run.services.pictures[0];
  ASSERT_EQ(picture.projections.size(), 259u);
  expect_all({{"SX 1", picture.projections[0].SX, "135"},
              {"SY 1", picture.projections[0].SY, "143.3406"}});
  // Screen x is 2 * SX + 75 and screen y is SY + 20. Entry 1 gives 2 * 135 + 75 = 345 and
  // 163.3406, entry 2 gives 349.8474 and 163.3153; rounded, these are the ends (345, 163) and
  // (350, 163) of the first line below.
  const auto& p2 = picture.projections[1];
  EXPECT_TRUE(reads_as(2 * p2.SX.to_double() + 75, "349.8474"));
  EXPECT_TRUE(reads_as(p2.SY.to_double() + 20, "163.3153"));

  // 259 entries give 227 lines: the first entry only sets the starting point, and 31 of the other
  // 258 are moves.
  EXPECT_EQ(picture.lines.size(), 227u);
  const DrawnLine first[] = {
      {345, 163, 350, 163}, {350, 163, 352, 163}, {352, 163, 350, 163}, {350, 163, 345, 163}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(picture.lines[std::size_t(i)], first[i]) << "line " << i;
  for (int c : run.services.colours) EXPECT_EQ(c, -1);
}

TEST(ViewTransform, ObliqueViewForTenTwentyThirty) {
  StandInRun run({{whole(10), whole(20), whole(30)}});
  const auto& v = run.viewer.variables();
  // U is -120 times the second rotation row, which helps when the digits have to be worked out
  // again: -120 * -0.4586065 = 55.03278 for U1, within rounding of the digits shown. T2 is 20 *
  // 6.28 / 255 = 0.492549.
  expect_all(
      {{"T1", v.T1, "-2.895325"},    {"T2", v.T2, "0.4925490"},    {"T3", v.T3, "0.7388236"},
       {"C1", v.C1, "-0.9698291"},   {"S1", v.S1, "-0.2437857"},   {"C2", v.C2, "0.8811304"},
       {"S2", v.S2, "0.4728734"},    {"C3", v.C3, "0.7392614"},    {"S3", v.S3, "0.6734187"},
       {"U1", v.U1, "55.03277"},     {"U2", v.U2, "102.5455"},     {"U3", v.U3, "29.25428"},
       {"M11", v.M11, "0.7290172"},  {"M12", v.M12, "-0.2049220"}, {"M13", v.M13, "-0.6531011"},
       {"M21", v.M21, "-0.4586065"}, {"M22", v.M22, "-0.8545460"}, {"M23", v.M23, "-0.2437857"},
       {"M31", v.M31, "-0.5081478"}, {"M32", v.M32, "0.4772403"},  {"M33", v.M33, "-0.7169572"}});
  const auto& picture = run.services.pictures.at(0);
  const auto& p1 = picture.projections.at(0);
  EXPECT_TRUE(reads_as(p1.QY.to_double(), "118.8799"));
  // These round to 248 and 147, the start of the first line below.
  EXPECT_TRUE(reads_as(2 * p1.SX.to_double() + 75, "248.2191"));
  EXPECT_TRUE(reads_as(p1.SY.to_double() + 20, "147.4038"));
  EXPECT_EQ(picture.lines.size(), 227u);
  // The third line's ends round to the same pixel and it is still drawn.
  const DrawnLine first[] = {
      {248, 147, 252, 149}, {252, 149, 255, 151}, {255, 151, 255, 151}, {255, 151, 252, 150}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(picture.lines.at(std::size_t(i)), first[i]) << i;
}

// The third view takes typed values outside 0 to 255, one negative and one above, so the rule is
// also checked away from the worked pictures.
TEST(ViewTransform, ConsecutiveLinesShareEndsAndMovesStillCarryThePoint) {
  // Over several pictures: each line starts where the point of the entry before it lies, so a
  // line after a move starts at the moved-to point.
  StandInRun run({{whole(0), whole(0), whole(0)},
                  {whole(10), whole(20), whole(30)},
                  {whole(-100), whole(300), Single::from_parts(false, 0x9A0000, 133)}});
  ASSERT_EQ(run.services.pictures.size(), 3u);
  // L counts from 1 while the projections count from 0, so entry k has its point at index k - 1
  // and the entry before it at k - 2.
  const auto& strokes = run.viewer.variables().L;
  for (const auto& picture : run.services.pictures) {
    ASSERT_EQ(picture.projections.size(), 259u);
    std::size_t line = 0;
    for (std::size_t k = 2; k <= 259; ++k) {
      // A move draws nothing, but its point is still in the projections, so it serves as `before`
      // for the next entry.
      if (!is_positive(strokes[k])) continue;
      const auto& before = picture.projections[k - 2];
      const auto& now = picture.projections[k - 1];
      // The counter advances for drawn entries only; at() throws, and so fails the test, if the
      // viewer drew too few lines.
      const auto& drawn = picture.lines.at(line++);
      // Worked in Single with the viewer's own operations, since doing it in double could round to
      // a neighbouring pixel.
      EXPECT_EQ(drawn.x0, to_integer(add(times_power_of_two(before.SX, 1), constant::x_margin)));
      EXPECT_EQ(drawn.y0, to_integer(add(before.SY, constant::y_margin)));
      EXPECT_EQ(drawn.x1, to_integer(add(times_power_of_two(now.SX, 1), constant::x_margin)));
      EXPECT_EQ(drawn.y1, to_integer(add(now.SY, constant::y_margin)));
    }
    // Catches lines drawn beyond those the strokes ask for.
    EXPECT_EQ(line, picture.lines.size());
  }
  // Typed values 255 apart give angles 6.28 apart, not a full turn: another picture.
  StandInRun a({{whole(10), whole(20), whole(30)}});
  StandInRun b({{whole(265), whole(20), whole(30)}});
  // The ends are compared after rounding to pixels, so the gap between 6.28 and a full turn, about
  // 0.0032, has to shift at least one end by a pixel.
  EXPECT_NE(a.services.pictures[0].lines, b.services.pictures[0].lines);
}

}  // namespace
}  // namespace wf
