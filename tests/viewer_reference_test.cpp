// SPDX-License-Identifier: MIT
// The statement sequence against a second, plain form of the same picture: the view set-up,
// the projection and the line ends written as one function straight from the rules, over
// many typed triples. Any skipped, repeated or misplaced statement shows as a different line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <variant>
#include <vector>

#include "errors/run_time_error.hpp"
#include "viewer_stand_in.hpp"

namespace wf {
namespace {

using testing::DrawnLine;
using testing::Projection;
using testing::whole;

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

// The picture of the statements; with `plain_calls` the services hand out their return stack,
// which lets the viewer draw the fast picture, and only the lines are compared.
Outcome sequence_picture(std::array<Single, 3> typed, ViewerVariables* loaded,
                         bool plain_calls = false) {
  Viewer viewer;
  testing::StandIn services(viewer, {typed});
  services.hand_out_stack = plain_calls;
  try {
    viewer.run(services);
  } catch (const testing::RunStopped&) {
    *loaded = viewer.variables();
    Picture picture{services.pictures.at(0).lines, {}};
    if (plain_calls) return picture;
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
    if (auto* picture = std::get_if<Picture>(&expected)) picture->points.clear();
    ASSERT_EQ(sequence_picture(typed, &ignored, true), expected)
        << "with plain calls, typed " << typed[0].to_double() << ", " << typed[1].to_double()
        << ", " << typed[2].to_double();
  }
  EXPECT_GT(errors, 0);
  EXPECT_LT(errors, count);
}

// The projection's variables as the statements 520 to 590 set them one operation at a time, or
// the code of the error that ends them.
std::variant<Projection, int> projection_by_steps(ViewerVariables v) {
  try {
    namespace k = constant;
    v.PX = subtract(v.PX, v.U1);
    v.PY = subtract(v.PY, v.U2);
    v.PZ = subtract(v.PZ, v.U3);
    v.QX = add(add(multiply(v.M11, v.PX), multiply(v.M12, v.PY)), multiply(v.M13, v.PZ));
    v.QY = add(add(multiply(v.M21, v.PX), multiply(v.M22, v.PY)), multiply(v.M23, v.PZ));
    v.QZ = add(add(multiply(v.M31, v.PX), multiply(v.M32, v.PY)), multiply(v.M33, v.PZ));
    v.SX = add(divide(multiply(multiply(v.D, v.QX), k::x_scale), v.QY), k::x_centre);
    v.SY = subtract(k::y_centre, divide(multiply(multiply(v.D, v.QZ), k::y_scale), v.QY));
    return Projection{v.SX, v.SY, v.QY, v.PX, v.PY, v.PZ, v.QX, v.QZ};
  } catch (const RunTimeError& error) {
    return int(error.code());
  }
}

// The projection's operands at their edges, set before each call of the projection: zeros,
// values held below 2^-126, the ends of the range, powers of two with a partner 24 to 26
// exponents below, and ordinary values. Each projection sets its eight variables exactly as the
// operations one by one do, or ends in the same error.
TEST(SequenceAgainstPlainForm, ProjectionAtTheEdgesOfItsOperands) {
  std::mt19937 random(3);
  auto any = [&](int low, int high) {
    return Single::from_parts(random() % 2 == 0, 0x800000u | (random() & 0x7FFFFFu),
                              low + int(random() % unsigned(high - low + 1)));
  };
  auto power = [&](int e) { return Single::from_parts(random() % 2 == 0, 0x800000u, e); };
  auto edge = [&]() -> Single {
    switch (random() % 8) {
      case 0:
        return Single{};
      case 1:
        return any(1, 4);
      case 2:
        return any(250, 255);
      case 3:
        return power(120 + int(random() % 20));
      default:
        return any(110, 140);
    }
  };
  // Cases that random operands rarely meet, at the first projection of the first runs: a
  // product that binary32 rounds to 2^-126 from below while the rule keeps 2^-126 - 2^-150 (and
  // QX is that product alone); a row of products that are all zero, two of them -0 in binary32;
  // a difference of exactly 2^127 (the largest value less -2^103), error 6; an operand held
  // as 2^-128, whose binary32 reading 2^127 times a quarter would be a product in range.
  const std::function<void(ViewerVariables&)> cases[] = {
      [](ViewerVariables& v) {
        v.PX = Single::from_parts(false, 0x800000, 3), v.U1 = Single{};  // 2^-126
        v.U2 = v.PY, v.U3 = v.PZ;
        v.M11 = Single::from_parts(false, 0xFFFFFF, 128);  // 1 - 2^-24
        v.M21 = v.M31 = Single::from_integer(4);
        v.D = Single::from_integer(120);
      },
      [](ViewerVariables& v) {
        v.U1 = v.PX;
        v.PY = Single::from_integer(-3), v.PZ = Single::from_integer(-5);
        v.U2 = v.U3 = Single{};
        v.M11 = Single::from_integer(-2), v.M12 = v.M13 = Single{};
      },
      [](ViewerVariables& v) {
        v.PX = Single::from_parts(false, 0xFFFFFF, 255);
        v.U1 = Single::from_parts(true, 0x800000, 232);  // -2^103
        for (Single* m : {&v.M11, &v.M12, &v.M13, &v.M21, &v.M22, &v.M23, &v.M31, &v.M32, &v.M33})
          *m = Single::from_parts(false, 0x800000, 126);  // 1/8
        v.D = Single::from_parts(false, 0x800000, 119);   // 2^-10
      },
      [](ViewerVariables& v) {
        v.PX = Single::from_parts(false, 0x800000, 127), v.U1 = Single{};  // 1/4
        v.M11 = Single::from_parts(false, 0x800000, 1);                    // 2^-128
      },
  };
  int mismatches = 0, errors = 0, checked = 0;
  for (int run = 0; checked < 40000 && mismatches < 5; ++run) {
    Viewer viewer;
    testing::StandIn services(viewer, {{Single{}, Single{}, Single{}}});
    std::vector<ViewerVariables> inputs;
    services.on_call = [&](ViewerVariables& v, std::uint16_t back) {
      if (entry_at(back) != entry_of(340)) return;
      for (Single* s : {&v.PX, &v.PY, &v.PZ, &v.U1, &v.U2, &v.U3, &v.M11, &v.M12, &v.M13, &v.M21,
                        &v.M22, &v.M23, &v.M31, &v.M32, &v.M33, &v.D})
        *s = random() % 16 == 0 ? edge() : any(120, 135);
      if (random() % 4 == 0) {  // a sum of a power of two and a partner 24 to 26 exponents below
        v.PX = power(130);
        v.U1 = any(104, 106);
      }
      if (inputs.empty() && std::size_t(run) < std::size(cases)) cases[run](v);
      inputs.push_back(v);
    };
    std::variant<Projection, int> last = 0;
    try {
      viewer.run(services);
    } catch (const RunTimeError& error) {
      last = int(error.code());
    } catch (const testing::RunStopped&) {
    }
    const auto& got = services.pictures.at(0).projections;
    ASSERT_LE(got.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      std::variant<Projection, int> want = projection_by_steps(inputs[i]);
      std::variant<Projection, int> have = i < got.size() ? got[i] : last;
      if (i >= got.size()) ++errors;
      ++checked;
      if (want.index() != have.index()) {
        ++mismatches;
        ADD_FAILURE() << "projection " << i << " of run " << run << ": error against value";
        continue;
      }
      if (want.index() == 1) {
        EXPECT_EQ(std::get<1>(want), std::get<1>(have));
        continue;
      }
      const Projection& w = std::get<0>(want);
      const Projection& h = std::get<0>(have);
      const Single ws[] = {w.PX, w.PY, w.PZ, w.QX, w.QY, w.QZ, w.SX, w.SY};
      const Single hs[] = {h.PX, h.PY, h.PZ, h.QX, h.QY, h.QZ, h.SX, h.SY};
      for (int j = 0; j < 8; ++j) {
        if (ws[j].storage_word() == hs[j].storage_word() && ws[j] == hs[j]) continue;
        ++mismatches;
        ADD_FAILURE() << "projection " << i << " of run " << run << ", variable " << j << ": got "
                      << std::hex << hs[j].storage_word() << ", want " << ws[j].storage_word();
        break;
      }
    }
  }
  EXPECT_GT(errors, 0);
  EXPECT_GT(checked, 10000);
}

// The drawing loop reads the stroke entry that K names and the vertex that entry names as they
// stand at that moment, whatever it read there in an earlier picture or pass.
TEST(DrawingLoop, ReadsTheCounterAndTheStrokeTableAsTheyStand) {
  const std::array<Single, 3> angles = {whole(10), whole(20), whole(30)};
  // At the picture's call of the view set-up: other vertices for every seventh entry from 1,
  // one of them with its sign turned and one given as a fraction (2.5 names vertex 3); at its
  // 30th projection, K jumps to 100.
  auto change_while_drawing = [](int picture) {
    return [picture, set_ups = 0, projections = 0](ViewerVariables& v, std::uint16_t back) mutable {
      if (entry_at(back) == entry_of(250) && ++set_ups == picture) {
        for (std::size_t k = 1; k <= 106; k += 7) v.L[k] = whole(int(k % 120) + 2);
        v.L[15] = negate(v.L[15]);
        v.L[22] = Single::from_parts(false, 5u << 21, 130);  // 2.5
        projections = 0;
      }
      if (entry_at(back) == entry_of(340) && set_ups == picture && ++projections == 30)
        v.K = whole(100);
    };
  };
  // The second picture of a viewer that drew the first one before the changes, and the only
  // picture of a viewer that never drew before them.
  Viewer again_viewer, first_viewer;
  testing::StandIn again(again_viewer, {angles, angles}), first(first_viewer, {angles});
  again.on_call = change_while_drawing(2);
  first.on_call = change_while_drawing(1);
  for (auto [viewer, services] : {std::pair{&again_viewer, &again}, {&first_viewer, &first}}) {
    try {
      viewer->run(*services);
    } catch (const testing::RunStopped&) {
    }
  }
  ASSERT_EQ(again.pictures.size(), 2u);
  ASSERT_EQ(first.pictures.size(), 1u);
  // The same lines, but for the first one's start: the end of the picture before.
  const auto& lines = again.pictures[1].lines;
  ASSERT_EQ(lines.size(), first.pictures[0].lines.size());
  EXPECT_TRUE(std::equal(lines.begin() + 1, lines.end(), first.pictures[0].lines.begin() + 1));

  // Each projection is the one of the vertex its entry names now, one operation at a time:
  // entries 1 to 30, then 101 to 259.
  ASSERT_EQ(to_integer(first_viewer.variables().L[22]), 3);
  for (const Viewer* viewer : {&first_viewer, &again_viewer}) {
    const auto& got = (viewer == &first_viewer ? first : again).pictures.back().projections;
    ASSERT_EQ(got.size(), 30u + (259u - 100u));
    for (std::size_t i = 0; i < got.size(); ++i) {
      const std::size_t entry = i < 30 ? i + 1 : i + 71;
      ViewerVariables v = viewer->variables();
      const auto vertex = std::size_t(to_integer(absolute(v.L[entry])));
      v.PX = v.X[vertex], v.PY = v.Y[vertex], v.PZ = v.Z[vertex];
      const auto want = std::get<Projection>(projection_by_steps(v));
      EXPECT_EQ(got[i].SX, want.SX) << "entry " << entry;
      EXPECT_EQ(got[i].SY, want.SY) << "entry " << entry;
    }
  }
}

TEST(SequenceAgainstPlainForm, RandomTriples) { compare_pictures(2000, 1); }

TEST(SequenceAgainstPlainForm, LongRandomTriples) { compare_pictures(100000, 2); }

}  // namespace
}  // namespace wf
