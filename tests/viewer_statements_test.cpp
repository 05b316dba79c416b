// SPDX-License-Identifier: MIT
// The statement-number table and the attribution of every failing call to its statement.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "errors/statement_numbers.hpp"
#include "numeric/number_text.hpp"
#include "viewer/data_records.hpp"
#include "viewer/statements.hpp"
#include "viewer_stand_in.hpp"

namespace wf {
namespace {

using testing::Service;
using testing::StandIn;
using testing::whole;

TEST(StatementTable, EntriesInTheirStoredOrderEndedByAZeroStart) {
  std::vector<int> expected{10};
  for (int i = 0; i < 23; ++i) expected.push_back(20);
  for (int n = 30; n <= 190; n += 10) expected.push_back(n);
  for (int n : {210, 220, 230, 240, 250, 390, 260, 270, 280, 290, 300, 310, 320, 330,
                340, 520, 350, 350, 360, 360, 370, 380, 390, 400, 400, 410, 410})
    expected.push_back(n);
  for (int n = 420; n <= 510; n += 10) expected.push_back(n);
  for (int n = 530; n <= 870; n += 10) expected.push_back(n);
  for (int n : {875, 876, 877, 878, 879, 880}) expected.push_back(n);
  for (int n = 890; n <= 1080; n += 10) expected.push_back(n);
  ASSERT_EQ(expected.size(), 139u);

  ASSERT_EQ(statement_table.size(), 140u);
  std::vector<int> numbers;
  std::set<int> starts;
  for (std::size_t i = 0; i + 1 < statement_table.size(); ++i) {
    numbers.push_back(statement_table[i].number);
    EXPECT_GT(statement_table[i].start, 0);
    starts.insert(statement_table[i].start);
  }
  EXPECT_EQ(numbers, expected);
  EXPECT_EQ(statement_table.back().start, 0);
  // Only 30/40 and 290/300 share a start.
  EXPECT_EQ(starts.size(), 137u);
  EXPECT_EQ(start_of(30), start_of(40));
  EXPECT_EQ(start_of(290), start_of(300));
}

TEST(StatementTable, EveryPositionNamesAStatementThatHasOperations) {
  std::uint16_t last = statement_table[statement_table.size() - 2].start;
  for (unsigned p = 0; p <= last + 2u * position_step; ++p) {
    auto n = find_statement_number(statement_table, std::uint16_t(p));
    if (p <= start_of(10)) {
      EXPECT_FALSE(n) << "position " << p;
      continue;
    }
    ASSERT_TRUE(n) << "position " << p;
    EXPECT_NE(*n, 30);
    EXPECT_NE(*n, 200);
    EXPECT_NE(*n, 290);
  }
  EXPECT_EQ(find_statement_number(statement_table, start_of(40) + 1), 40);
  EXPECT_EQ(find_statement_number(statement_table, start_of(300) + 1), 300);
  EXPECT_EQ(find_statement_number(statement_table, start_of(390, 1) + 1), 390);
  EXPECT_EQ(find_statement_number(statement_table, start_of(520) + 1), 520);
  // Exactly at a start is still the statement before it.
  EXPECT_EQ(find_statement_number(statement_table, start_of(220)), 210);
}

// A position past every statement's (a return point no call made) names the last entry; the
// check runs at compile time, where a read beyond the table cannot pass unseen.
TEST(StatementTable, PositionsPastTheTableNameTheLastEntry) {
  constexpr std::size_t past = entry_at(std::uint16_t(entry_by_slot.size() * position_step));
  constexpr std::size_t far = entry_at(0xFFFF);
  EXPECT_EQ(past, statement_entries - 1);
  EXPECT_EQ(far, statement_entries - 1);
}

struct Failure {
  int code = -1;
  int statement = -1;  // -1: no statement number
};

// Runs the program on the stand-in and gives the first run-time error and its statement.
Failure run_to_error(std::span<const std::uint8_t> records,
                     std::vector<std::array<Single, 3>> typed,
                     const std::function<void(StandIn&)>& setup) {
  Viewer viewer(records);
  StandIn services(viewer, std::move(typed));
  setup(services);
  try {
    viewer.run(services);
  } catch (const RunTimeError& e) {
    auto n = find_statement_number(statement_table, viewer.position());
    return {e.code(), n ? int(*n) : -1};
  } catch (const testing::RunStopped&) {
  }
  return {};
}

Failure run_to_error(std::vector<std::array<Single, 3>> typed,
                     const std::function<void(StandIn&)>& setup) {
  return run_to_error(model_record_block(), std::move(typed), setup);
}

Single number(std::string_view text) {
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return parse_number(bytes, 0).value;
}

const std::vector<std::array<Single, 3>> two_pictures = {{whole(0), whole(0), whole(0)},
                                                         {whole(10), whole(20), whole(30)}};

TEST(ErrorAttribution, EachFailingServiceNamesTheStatementOfItsCall) {
  struct Case {
    Service service;
    int nth;
    std::uint8_t code;
    int statement;
  };
  const Case cases[] = {
      {Service::key_legend, 1, 5, 10}, {Service::clear, 1, 5, 40},   {Service::mode, 1, 5, 160},
      {Service::cursor, 1, 5, 180},    {Service::read, 1, 2, 190},   {Service::read, 2, 6, 190},
      {Service::clear, 2, 5, 210},     {Service::clear, 3, 5, 210},  {Service::call, 1, 7, 250},
      {Service::call, 2, 7, 340},      {Service::call, 3, 7, 340},   {Service::back, 1, 3, 510},
      {Service::back, 2, 3, 600},      {Service::back, 261, 3, 510}, {Service::line, 1, 5, 350},
      {Service::line, 227, 5, 350},
  };
  for (const auto& c : cases) {
    Failure f = run_to_error(two_pictures, [&](StandIn& s) { s.fail(c.service, c.nth, c.code); });
    EXPECT_EQ(f.code, c.code) << "service " << int(c.service) << " call " << c.nth;
    EXPECT_EQ(f.statement, c.statement) << "service " << int(c.service) << " call " << c.nth;
  }
}

TEST(ErrorAttribution, TooLargeAngleOverflowsInItsOwnStatement) {
  // The angles are computed first, third, second.
  const Single big = number("3E37");
  const std::pair<std::array<Single, 3>, int> cases[] = {
      {{big, whole(0), whole(0)}, 220},
      {{whole(0), whole(0), big}, 230},
      {{whole(0), big, whole(0)}, 240},
      {{big, big, big}, 220},
  };
  for (const auto& [typed, statement] : cases) {
    Failure f = run_to_error({typed}, [](StandIn&) {});
    EXPECT_EQ(f.code, error_code::overflow);
    EXPECT_EQ(f.statement, statement);
  }
  // Values whose products still fit are accepted like any other.
  EXPECT_EQ(run_to_error({{number("-1E6"), number("2E5"), number("1.5E9")}}, [](StandIn&) {}).code,
            -1);
}

TEST(ErrorAttribution, AnglesTooLargeForSineAndCosineEndInTheProjection) {
  // From about 5.27E7 radians on, sine and cosine are both 0: a first value of 3E9 leaves the
  // line of sight without any direction, so every depth is 0; a second value of 3E9 leaves
  // only the tiny depth of the first angle's sine, and the points fly off the screen.
  struct Case {
    std::array<Single, 3> typed;
    std::uint8_t code;
    int statement;
  };
  const Case cases[] = {
      {{number("3E9"), whole(0), whole(0)}, error_code::division_by_zero, 580},
      {{number("2E37"), number("-2E37"), whole(-1)}, error_code::division_by_zero, 580},
      {{whole(0), number("3E9"), whole(0)}, error_code::overflow, 350},
  };
  for (const auto& c : cases) {
    Failure f = run_to_error({c.typed}, [](StandIn&) {});
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.statement, c.statement);
  }
}

TEST(ErrorAttribution, ErrorsInsideASubroutineNameTheSubroutinesStatement) {
  // Each case changes the variables just before the projection is called for statement 340.
  struct Case {
    std::string_view what;
    void (*set)(ViewerVariables&);
    std::uint8_t code;
    int statement;
  };
  const Case cases[] = {
      {"no depth: the divisor of the projection is zero",
       [](ViewerVariables& v) { v.M21 = v.M22 = v.M23 = Single{}; }, error_code::division_by_zero,
       580},
      {"a camera distance so large that the scaled depth overflows",
       [](ViewerVariables& v) { v.D = number("1E38"); }, error_code::overflow, 580},
      {"a vertex out of range: the translation overflows",
       [](ViewerVariables& v) {
         v.PX = number("1.7E38");
         v.U1 = number("-1.7E38");
       },
       error_code::overflow, 520},
      {"a depth so small that the points' integers overflow where the line is drawn",
       [](ViewerVariables& v) { v.M21 = v.M22 = v.M23 = number("1E-30"); }, error_code::overflow,
       350},
  };
  for (const Case& c : cases) {
    Failure failure = run_to_error({{whole(10), whole(20), whole(30)}}, [&](StandIn& s) {
      s.on_call = [&](ViewerVariables& v, std::uint16_t back) {
        if (entry_at(back) == entry_of(340)) c.set(v);
      };
    });
    EXPECT_EQ(failure.code, c.code) << c.what;
    EXPECT_EQ(failure.statement, c.statement) << c.what;
  }
}

std::vector<std::uint8_t> block_of(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.push_back(0x10), out.push_back(0x00);
  for (char c : text) out.push_back(std::uint8_t(c));
  for (std::uint8_t b : {0, 0xFF, 0xFF, 1, 0}) out.push_back(b);
  return out;
}

TEST(ErrorAttribution, RecordErrorsNameTheReadingStatement) {
  struct Case {
    std::string_view records;
    std::uint8_t code;
    int statement;
  };
  const Case cases[] = {
      {" x", error_code::syntax_error, 50},
      {" 0", error_code::out_of_data, 120},
      {" 1, 0,0", error_code::out_of_data, 70},
      {" 1, 0,1.2.3,0", error_code::syntax_error, 70},
      {" 1, 0,0,0", error_code::out_of_data, 120},
      {" 1, 0,0,0, 2, 1", error_code::out_of_data, 140},
      {" 1, 0,0,0, 1, 1E39", error_code::overflow, 140},
      {" 1, 0,0,0, 1, 40000", error_code::overflow, 310},
      // A stroke entry beyond the tables is refused, not read from outside them.
      {" 1, 0,0,0, 1, 500", error_code::subscript_out_of_range, 310},
  };
  const std::uint8_t no_records[] = {0xFF, 0xFF, 1, 0};
  Failure none = run_to_error(no_records, {}, [](StandIn&) {});
  EXPECT_EQ(none.code, error_code::out_of_data);
  EXPECT_EQ(none.statement, 50);
  for (const auto& c : cases) {
    auto block = block_of(c.records);
    Failure f = run_to_error(block, {{whole(0), whole(0), whole(0)}}, [](StandIn&) {});
    EXPECT_EQ(f.code, c.code) << c.records;
    EXPECT_EQ(f.statement, c.statement) << c.records;
  }
}

// Records of `vertices` vertices, all at the origin but the first and the last at (5, 6, 7),
// then the given stroke entries.
std::vector<std::uint8_t> block_with_vertices(int vertices, std::string_view strokes) {
  std::string text = " " + std::to_string(vertices);
  for (int i = 1; i <= vertices; ++i) text += i == 1 || i == vertices ? ",5,6,7" : ",0,0,0";
  return block_of(text + "," + std::string(strokes));
}

// Entry 300 is the last of each table; 301 is error 9 where it is used, in the vertex table
// (70) and as a stroke's vertex (310). (X(301) would lie on Y(0), inside the variables.)
TEST(ErrorAttribution, SubscriptsReachEntry300AndStopAt301) {
  auto last = block_with_vertices(300, "3, 1,-2,300");
  testing::StandInRun run(last, {{whole(10), whole(20), whole(30)}});
  ASSERT_EQ(run.services.pictures.size(), 1u);
  const auto& p = run.services.pictures[0].projections;
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(run.viewer.variables().X[300], run.viewer.variables().X[1]);
  EXPECT_EQ(p[2].SX, p[0].SX);
  EXPECT_EQ(p[2].SY, p[0].SY);
  EXPECT_NE(p[2].SX, p[1].SX);

  Failure vertices = run_to_error(block_with_vertices(301, "1, 1"), {}, [](StandIn&) {});
  EXPECT_EQ(vertices.code, error_code::subscript_out_of_range);
  EXPECT_EQ(vertices.statement, 70);
  for (std::string_view strokes : {"2, 1,301", "2, 1,-301"}) {
    Failure f = run_to_error(block_with_vertices(2, strokes), {{whole(0), whole(0), whole(0)}},
                             [](StandIn&) {});
    EXPECT_EQ(f.code, error_code::subscript_out_of_range) << strokes;
    EXPECT_EQ(f.statement, 310) << strokes;
  }
}

TEST(LoopRule, LimitBelowOneGivesNoPassAndTheLimitIsTakenOnce) {
  auto empty = block_of(" 0, 0");
  testing::StandInRun none(empty, {{whole(0), whole(0), whole(0)}});
  ASSERT_EQ(none.services.pictures.size(), 1u);
  EXPECT_TRUE(none.services.pictures[0].lines.empty());
  EXPECT_TRUE(none.services.pictures[0].projections.empty());
  EXPECT_EQ(none.viewer.variables().K, whole(1));

  // Changing the count while drawing does not shorten the loop.
  Viewer viewer;
  StandIn services(viewer, {{whole(0), whole(0), whole(0)}});
  services.on_call = [](ViewerVariables& v, std::uint16_t back) {
    if (entry_at(back) != entry_of(340)) return;
    v.NS = whole(3);
  };
  try {
    viewer.run(services);
  } catch (const testing::RunStopped&) {
  }
  EXPECT_EQ(services.pictures.at(0).projections.size(), 259u);
  EXPECT_EQ(viewer.variables().K, whole(260));
}

TEST(StatementFlow, StartUpOrderAndTheEndlessPromptLoop) {
  testing::StandInRun run({{whole(0), whole(0), whole(0)},
                           {whole(1), whole(2), whole(3)},
                           {whole(4), whole(5), whole(6)}});
  const auto& s = run.services;
  EXPECT_EQ(s.legend_modes, std::vector<int>{0});
  EXPECT_EQ(s.modes, std::vector<int>{2});
  EXPECT_EQ(s.cursors, (std::vector<std::array<int, 2>>{{1, 1}}));
  EXPECT_EQ(s.clears, 4);  // once at start-up, then once per picture
  EXPECT_EQ(s.prompts, std::vector<std::string>(4, "INPUT  ANY 3 ANGLES (X,Y,Z)"));
  EXPECT_EQ(s.read_flags, std::vector<int>(4, 0));
  EXPECT_EQ(s.pictures.size(), 3u);
  // The calls return into the calling statement: 250 and 340.
  EXPECT_EQ(entry_at(s.call_positions.at(0)), entry_of(250));
  EXPECT_EQ(entry_at(s.call_positions.at(1)), entry_of(340));
  EXPECT_EQ(s.stack.depth(), 0);
  EXPECT_EQ(run.viewer.variables().A, whole(4));
  EXPECT_EQ(run.viewer.variables().C, whole(6));
  EXPECT_EQ(run.viewer.variables().D, whole(120));
}

}  // namespace
}  // namespace wf
