// SPDX-License-Identifier: MIT
// The fast picture against the statements one by one: the same lines, the same variables after
// each picture, the same error at the same place, and a fallback counted wherever one of its
// checks fails.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "errors/run_time_error.hpp"
#include "viewer/statements.hpp"
#include "viewer_stand_in.hpp"

namespace wf {
namespace {

using testing::Service;
using testing::StandIn;
using testing::whole;

// What a run shows: every line drawn, the variables and the return stack's depth where it
// stopped, and the error that stopped it (code and position) if one did.
struct Outcome {
  std::vector<testing::DrawnLine> lines;
  ViewerVariables variables;
  int depth = 0, error = -1, position = 0;
  std::uint64_t fallbacks = 0, lines_one_by_one = 0, tables_taken = 0;
};

struct RunSetup {
  std::vector<std::array<Single, 3>> typed;
  Service fail = Service::none;  // the `nth` call of this service raises error 5
  int nth = 0;
  bool hand_out_stack = true;
  int stack_depth = 0;                           // return points pending before the first picture
  std::function<void(ViewerVariables&)> change;  // applied to the loaded model
  int change_in_picture = 1;                     // at this picture's view set-up call
  bool lines_together = false;                   // the services take a picture's lines at once
};

Outcome run(const RunSetup& setup, bool fast) {
  Viewer viewer;
  viewer.enable_fast_picture(fast);
  StandIn services(viewer, setup.typed);
  services.hand_out_stack = setup.hand_out_stack;
  services.lines_together = setup.lines_together;
  services.fail(setup.fail, setup.nth, error_code::illegal_function_call);
  bool changed = false;
  int pictures = 0;
  std::uint16_t view_setup = 0;  // the return position of the first call, statement 250's
  services.on_call = [&](ViewerVariables& v, std::uint16_t position) {
    if (view_setup == 0) view_setup = position;
    if (position == view_setup) ++pictures;
    if (!changed && pictures == setup.change_in_picture && setup.change) {
      setup.change(v);
      changed = true;
    }
  };
  Outcome out;
  try {
    if (setup.stack_depth > 0) {
      // Loaded first, then the return points pushed at the first prompt's line.
      StandIn loading(viewer, {});
      try {
        viewer.run(loading);
      } catch (const testing::RunStopped&) {
      }
      if (setup.change) setup.change(viewer.variables());
      changed = true;
      for (int i = 0; i < setup.stack_depth; ++i) services.stack.call(1);
    }
    viewer.run(services);
  } catch (const testing::RunStopped&) {
  } catch (const RunTimeError& e) {
    out.error = e.code();
    out.position = viewer.position();
  }
  for (const auto& p : services.pictures)
    out.lines.insert(out.lines.end(), p.lines.begin(), p.lines.end());
  out.variables = viewer.variables();
  out.depth = services.stack.depth();
  out.fallbacks = viewer.fast_picture_fallbacks();
  out.lines_one_by_one = viewer.fast_picture_lines_one_by_one();
  out.tables_taken = viewer.fast_picture_tables_taken();
  return out;
}

// Runs the setup both ways and compares; returns the fast run's fallbacks (and its count of
// tables taken where asked).
std::uint64_t expect_same(const RunSetup& setup, const std::string& label,
                          std::uint64_t* tables_taken = nullptr) {
  const Outcome fast = run(setup, true), plain = run(setup, false);
  if (tables_taken) *tables_taken = fast.tables_taken;
  EXPECT_EQ(fast.error, plain.error) << label;
  EXPECT_EQ(fast.position, plain.position) << label;
  EXPECT_EQ(fast.depth, plain.depth) << label;
  EXPECT_EQ(fast.lines.size(), plain.lines.size()) << label;
  EXPECT_TRUE(fast.lines == plain.lines) << label;
  EXPECT_EQ(std::memcmp(&fast.variables, &plain.variables, sizeof(ViewerVariables)), 0) << label;
  EXPECT_EQ(plain.fallbacks, 0u) << label;
  return fast.fallbacks;
}

// The fallbacks a run of the fast picture is expected to count. Where the host's float is not
// plain binary32 its precondition fails and every picture falls back: there a run counts at
// least as many, and the sameness above is what is shown.
void expect_fallbacks(std::uint64_t counted, std::uint64_t expected, const std::string& label) {
  if constexpr (single_detail::host_binary32) {
    EXPECT_EQ(counted, expected) << label;
  } else {
    EXPECT_GE(counted, expected) << label;
  }
}

std::string label_of(const std::array<Single, 3>& t) {
  return std::to_string(t[0].to_double()) + "," + std::to_string(t[1].to_double()) + "," +
         std::to_string(t[2].to_double());
}

TEST(FastPicture, SameLinesAndVariablesAsTheStatements) {
  // Whole angles as typed, then any values: tiny and huge ones make the projection's tests fail
  // (the statements then draw, or end in an error) and every picture still agrees.
  std::mt19937 random(5);
  auto any = [&]() -> Single {
    switch (random() % 4) {
      case 0:
        return whole(int(random() % 601) - 300);
      case 1:
        return divide(whole(int(random() % 200001) - 100000), whole(int(random() % 999) + 1));
      case 2:
        return whole(int(random() % 2000001) - 1000000);
      default:
        return Single::from_parts(random() % 2 == 0, 0x800000u | (random() & 0x7FFFFFu),
                                  int(random() % 255) + 1);
    }
  };
  std::uint64_t fallbacks = 0;
  // A picture whose projection is tiny in one direction.
  expect_same({{{whole(35), Single::from_parts(false, 0xD17A4Au, 66), whole(-260012)}},
               Service::none,
               0,
               true,
               0,
               {}},
              "tiny angle");
  for (int i = 0; i < 300; ++i) {
    // Two pictures a run: the second starts from the first one's last point.
    RunSetup setup;
    for (int n = 0; n < 2; ++n)
      setup.typed.push_back(i < 100 ? std::array{whole(int(random() % 601) - 300),
                                                 whole(int(random() % 601) - 300),
                                                 whole(int(random() % 601) - 300)}
                                    : std::array{any(), any(), any()});
    setup.lines_together = i % 2 == 1;
    const std::uint64_t f = expect_same(setup, label_of(setup.typed[0]));
    if (i < 100) expect_fallbacks(f, 0, label_of(setup.typed[0]));
    fallbacks += f;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(fallbacks, 0u);  // some pictures did fall back
}

TEST(FastPicture, AnErrorWhileDrawingIsTheStatementsOwn) {
  // The first line, one inside the picture, the last; in the first or the second picture.
  for (const int nth : {1, 2, 100, 227, 228, 454}) {
    RunSetup setup{{{whole(30), whole(-40), whole(50)}, {whole(0), whole(0), whole(0)}},
                   Service::line,
                   nth,
                   true,
                   0,
                   {}};
    const std::string label = "line " + std::to_string(nth);
    expect_fallbacks(expect_same(setup, label), 0, label);
    EXPECT_EQ(run(setup, true).error, error_code::illegal_function_call);
  }
}

TEST(FastPicture, FallsBackWhereItsChecksFail) {
  const std::array<Single, 3> typed = {whole(10), whole(20), whole(30)};
  auto changed = [&](std::function<void(ViewerVariables&)> change) {
    return RunSetup{{typed}, Service::none, 0, true, 0, std::move(change)};
  };
  auto with_stack = [&](bool handed_out, int depth) {
    return RunSetup{{typed}, Service::none, 0, handed_out, depth, {}};
  };
  const Single half = divide(whole(1), whole(2));
  struct Case {
    const char* name;
    RunSetup setup;
    std::uint64_t fallbacks;
  };
  const Case cases[] = {
      {"calls watched by the services", with_stack(false, 0), 1},
      // The view set-up's call at 250 finds a full stack first, at the same depth.
      {"return stack full", with_stack(true, ReturnStack::capacity), 0},
      {"return stack with room for one call", with_stack(true, ReturnStack::capacity - 1), 0},
      {"a stroke entry not whole", changed([=](ViewerVariables& v) { v.L[7] = add(v.L[7], half); }),
       1},
      {"a stroke entry beyond the tables",
       changed([](ViewerVariables& v) { v.L[9] = whole(-301); }), 1},
      {"no strokes", changed([](ViewerVariables& v) { v.NS = whole(0); }), 1},
      {"more strokes than the table holds", changed([](ViewerVariables& v) { v.NS = whole(301); }),
       1},
      {"a vertex below the normal range",
       changed([](ViewerVariables& v) { v.X[3] = Single::from_parts(false, 0x800000u, 2); }), 1},
      {"fewer strokes", changed([](ViewerVariables& v) { v.NS = whole(17); }), 0},
      {"a fraction of a count", changed([=](ViewerVariables& v) { v.NS = add(whole(40), half); }),
       0},
      {"a vertex 0 named", changed([](ViewerVariables& v) { v.L[5] = whole(0); }), 0},
  };
  for (const Case& c : cases) expect_fallbacks(expect_same(c.setup, c.name), c.fallbacks, c.name);
}

TEST(FastPicture, LinesHandedOverTogetherOrOneByOne) {
  // Taken together where the services can; one by one, counted, where they refuse them.
  for (const bool together : {true, false}) {
    RunSetup setup;
    setup.typed = {{whole(30), whole(-40), whole(50)}, {whole(200), whole(7), whole(-90)}};
    setup.lines_together = together;
    const std::string label = together ? "together" : "one by one";
    expect_fallbacks(expect_same(setup, label), 0, label);
    // Only the fast picture hands lines over (where the host's float is binary32).
    if constexpr (single_detail::host_binary32) {
      EXPECT_EQ(run(setup, true).lines_one_by_one, together ? 0u : 2u);
    }
  }
}

TEST(FastPicture, TablesChangedAfterAPictureAreTakenAgain) {
  // The first picture takes the tables; the second finds them changed, or unchanged (and keeps
  // what it took).
  const Single half = divide(whole(1), whole(2));
  struct Case {
    const char* name;
    std::function<void(ViewerVariables&)> change;
    std::uint64_t fallbacks;
  };
  const Case cases[] = {
      {"nothing changed", nullptr, 0},
      {"a stroke entry turned to a move", [](ViewerVariables& v) { v.L[7] = negate(v.L[7]); }, 0},
      {"a stroke entry naming another vertex", [](ViewerVariables& v) { v.L[12] = whole(3); }, 0},
      {"a vertex moved", [=](ViewerVariables& v) { v.Y[3] = add(v.Y[3], half); }, 0},
      {"fewer strokes", [](ViewerVariables& v) { v.NS = whole(17); }, 0},
      {"a vertex below the normal range",
       [](ViewerVariables& v) { v.Z[5] = Single::from_parts(false, 0x800000u, 2); }, 1},
      {"a stroke entry not whole", [=](ViewerVariables& v) { v.L[9] = add(v.L[9], half); }, 1},
  };
  for (const Case& c : cases) {
    RunSetup setup{{{whole(10), whole(20), whole(30)}, {whole(-70), whole(5), whole(140)}},
                   Service::none,
                   0,
                   true,
                   0,
                   c.change,
                   2};
    std::uint64_t taken = 0;
    expect_fallbacks(expect_same(setup, c.name, &taken), c.fallbacks, c.name);
    EXPECT_EQ(taken, c.change ? 2u : 1u) << c.name;
  }
}

}  // namespace
}  // namespace wf
