// The statement sequence against a second, plain form of the same picture: the view set-up,
// the projection and the line ends written as one function straight from the rules, over
// many typed triples. Any skipped, repeated or misplaced statement shows as a different line.
#include <gtest/gtest.h>

#include <random>
#include <variant>
#include <vector>

#include "errors/run_time_error.hpp"
#include "viewer_stand_in.hpp"

namespace wf {
namespace {

using testing::DrawnLine;

// The lines of one picture and the unrounded point and depth of every entry, or the code of
// the error that ends it.
struct Picture {
  std::vector<DrawnLine> lines;
  std::vector<std::array<std::uint32_t, 3>> points;  // SX, SY, QY as stored
  friend bool operator==(const Picture&, const Picture&) = default;
};
using Outcome = std::variant<Picture, int>;

Outcome reference_picture(const ViewerVariables& model, Single a, Single b, Single c) {
  try {
    namespace k = constant;
    const Single d = k::distance;
    Single t1 = add(divide(multiply(a, k::two_pi), k::units), k::offset);
    Single t3 = divide(multiply(c, k::two_pi), k::units);
    Single t2 = divide(multiply(b, k::two_pi), k::units);
    Single c2 = cosine(t2), s2 = sine(t2), c1 = cosine(t1), s1 = sine(t1);
    Single c3 = cosine(t3), s3 = sine(t3);
    Single m[3][3] = {
        {subtract(multiply(c3, c2), multiply(multiply(s2, s1), s3)),
         subtract(multiply(negate(c3), s2), multiply(multiply(s1, c2), s3)), multiply(c1, s3)},
        {multiply(s2, c1), multiply(c1, c2), s1},
        {subtract(multiply(negate(c2), s3), multiply(multiply(s2, s1), c3)),
         subtract(multiply(s2, s3), multiply(multiply(s1, c2), c3)), multiply(c1, c3)}};
    Single u[3] = {multiply(multiply(negate(d), c1), s2), multiply(multiply(negate(d), c1), c2),
                   multiply(negate(d), s1)};
    Picture picture;
    Single x0 = model.X0, y0 = model.Y0;
    for (int e = 1; e <= 259; ++e) {
      Single entry = model.L[std::size_t(e)];
      auto n = std::size_t(to_integer(absolute(entry)));
      Single p[3] = {subtract(model.X[n], u[0]), subtract(model.Y[n], u[1]),
                     subtract(model.Z[n], u[2])};
      Single q[3];
      for (int r = 0; r < 3; ++r)
        q[r] = add(add(multiply(m[r][0], p[0]), multiply(m[r][1], p[1])), multiply(m[r][2], p[2]));
      Single sx = add(divide(multiply(multiply(d, q[0]), k::x_scale), q[1]), k::x_centre);
      Single sy = subtract(k::y_centre, divide(multiply(multiply(d, q[2]), k::y_scale), q[1]));
      picture.points.push_back({sx.storage_word(), sy.storage_word(), q[1].storage_word()});
      if (is_positive(entry)) {
        DrawnLine l;
        l.y0 = to_integer(add(y0, k::y_margin));
        l.x0 = to_integer(add(times_power_of_two(x0, 1), k::x_margin));
        l.y1 = to_integer(add(sy, k::y_margin));
        l.x1 = to_integer(add(times_power_of_two(sx, 1), k::x_margin));
        picture.lines.push_back(l);
      }
      x0 = sx, y0 = sy;
    }
    return picture;
  } catch (const RunTimeError& error) {
    return int(error.code());
  }
}

Outcome sequence_picture(std::array<Single, 3> typed, ViewerVariables* loaded) {
  Viewer viewer;
  testing::StandIn services(viewer, {typed});
  try {
    viewer.run(services);
  } catch (const testing::RunStopped&) {
    *loaded = viewer.variables();
    Picture picture{services.pictures.at(0).lines, {}};
    for (const auto& p : services.pictures.at(0).projections)
      picture.points.push_back({p.SX.storage_word(), p.SY.storage_word(), p.QY.storage_word()});
    return picture;
  } catch (const RunTimeError& error) {
    return int(error.code());
  }
  return -1;
}

void compare_pictures(int count, unsigned seed) {
  std::mt19937 random(seed);
  ViewerVariables model;
  sequence_picture({}, &model);  // the loaded tables, X0 and Y0 of the first picture
  model.X0 = model.Y0 = Single{};
  auto typed_value = [&]() -> Single {
    switch (random() % 4) {
      case 0:
        return Single::from_integer(int(random() % 511) - 255);
      case 1:
        return divide(Single::from_integer(int(random() % 200001) - 100000),
                      Single::from_integer(int(random() % 999) + 1));
      case 2:
        return Single::from_integer(int(random() % 2000001) - 1000000);
      default:  // any magnitude: the huge ones end in errors
        return Single::from_parts(random() % 2 == 0, 0x800000u | (random() & 0x7FFFFFu),
                                  int(random() % 255) + 1);
    }
  };
  int errors = 0;
  for (int i = 0; i < count; ++i) {
    std::array<Single, 3> typed = {typed_value(), typed_value(), typed_value()};
    ViewerVariables ignored;
    Outcome got = sequence_picture(typed, &ignored);
    Outcome expected = reference_picture(model, typed[0], typed[1], typed[2]);
    errors += std::holds_alternative<int>(expected);
    ASSERT_EQ(got, expected) << "typed " << typed[0].to_double() << ", " << typed[1].to_double()
                             << ", " << typed[2].to_double();
  }
  EXPECT_GT(errors, 0);
  EXPECT_LT(errors, count);
}

TEST(SequenceAgainstPlainForm, RandomTriples) { compare_pictures(2000, 1); }

TEST(SequenceAgainstPlainForm, LongRandomTriples) { compare_pictures(100000, 2); }

}  // namespace
}  // namespace wf
