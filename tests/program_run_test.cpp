// SPDX-License-Identifier: MIT
// Whole runs of the program on the real services with typed keys: the first prompt, pictures
// compared pixel for pixel with their rasterised lines and with the golden picture, a refused
// line, an error report and the break key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/screen.hpp"
#include "graphics/text_cells.hpp"
#include "program/program.hpp"
#include "test_rig.hpp"
#include "viewer_stand_in.hpp"

namespace wf {
namespace {

using testing::whole;

const std::string prompt = "INPUT  ANY 3 ANGLES (X,Y,Z)?";

// The picture the stand-in records for one triple, rasterised by the screen's line drawing.
Frame rasterised(std::array<Single, 3> typed) {
  testing::StandInRun run({typed});
  Screen screen;
  TextCursor cursor;
  select_screen_mode(screen, cursor, 2);
  const auto& lines = run.services.pictures.at(0).lines;
  EXPECT_EQ(lines.size(), 227u);
  for (const auto& l : lines) {
    line_from(screen, std::int16_t(l.x0), std::int16_t(l.y0));
    line_to(screen, std::int16_t(l.x1), std::int16_t(l.y1), -1);
  }
  return screen.memory;
}

// Pixels that differ, outside the text cells of the first `columns` columns of rows 1 to
// `rows` (where the prompt and messages stand).
int differences(const Frame& a, const Frame& b, int rows, int columns) {
  int n = 0;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      if (!(y < 8 * rows && x < 8 * columns) && pixel_at(a, x, y) != pixel_at(b, x, y)) ++n;
  return n;
}

bool blank(const Frame& f, int from_row) {
  for (int y = 8 * (from_row - 1); y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      if (pixel_at(f, x, y)) return false;
  return true;
}

std::string row_text(const Frame& f, int row) { return screen_text(f)[std::size_t(row - 1)]; }

struct KeyedRun {
  explicit KeyedRun(std::string_view keys) : fake(keys) { outcome = run_program(fake.machine); }
  // The frames shown when the editor was about to wait for the first key of a line.
  std::vector<Frame> line_starts() const {
    std::vector<Frame> out;
    for (const auto& s : fake.display.shown)
      if (s.moment == ShowMoment::line_start) out.push_back(s.frame);
    return out;
  }
  const Frame& final_frame() const { return fake.display.shown.back().frame; }

  testing::FakeMachine fake;
  RunEnd outcome;
};

const std::string golden_path = std::string(WIREFRAME_GOLDEN) + "/picture-0-0-0.pbm";

TEST(GoldenPicture, ZeroAnglesPictureIsTheGoldenImage) {
  testing::expect_golden(rasterised({whole(0), whole(0), whole(0)}), "picture-0-0-0");
}

TEST(WholeRun, FirstPromptOnABlankGraphicsScreenThenTheEndOfTheKeys) {
  KeyedRun run("");
  auto starts = run.line_starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(row_text(starts[0], 1), prompt);
  EXPECT_TRUE(blank(starts[0], 2));
  EXPECT_EQ(run.outcome.kind, RunEnd::Kind::break_key);
  EXPECT_EQ(run.outcome.exit_status, 0);
  EXPECT_EQ(run.outcome.report, "");
  ASSERT_GE(run.fake.display.shown.size(), 3u);
  const auto& shown = run.fake.display.shown;
  EXPECT_EQ(shown[shown.size() - 2].moment, ShowMoment::before_break);
  EXPECT_EQ(shown[shown.size() - 2].frame, starts[0]);
  EXPECT_EQ(shown.back().moment, ShowMoment::end);
  EXPECT_EQ(row_text(run.final_frame(), 2), "*Break*");
  EXPECT_TRUE(blank(run.final_frame(), 3));
}

TEST(WholeRun, PicturesAreTheirLinesUnderThePromptAfterARefusedLine) {
  KeyedRun run("0,0,0\n1,2\n10,20,30\n");
  auto starts = run.line_starts();
  ASSERT_EQ(starts.size(), 4u);
  Frame first = rasterised({whole(0), whole(0), whole(0)});
  Frame second = rasterised({whole(10), whole(20), whole(30)});
  // The picture, with the next prompt over it at row 1, column 1.
  EXPECT_EQ(differences(starts[1], first, 1, 29), 0);
  EXPECT_EQ(row_text(starts[1], 1).substr(0, prompt.size()), prompt);
  // The refused line, the redo message and the prompt again, over the first picture.
  EXPECT_EQ(row_text(starts[2], 1).substr(0, prompt.size() + 4), prompt + " 1,2");
  EXPECT_EQ(row_text(starts[2], 2).substr(0, 16), "?Redo from start");
  EXPECT_EQ(row_text(starts[2], 3).substr(0, prompt.size()), prompt);
  EXPECT_EQ(differences(starts[2], first, 3, 33), 0);
  // The second picture on a cleared screen.
  EXPECT_EQ(differences(starts[3], second, 1, 29), 0);
  EXPECT_EQ(row_text(starts[3], 1).substr(0, prompt.size()), prompt);

  // The end of the keys acts as the break key: the picture is kept, "*Break*" below the prompt.
  EXPECT_EQ(run.outcome.kind, RunEnd::Kind::break_key);
  EXPECT_EQ(run.outcome.exit_status, 0);
  EXPECT_EQ(row_text(run.final_frame(), 2).substr(0, 7), "*Break*");
  EXPECT_EQ(differences(run.final_frame(), second, 2, 29), 0);
}

TEST(WholeRun, ZeroAnglesOnTheRealServicesMatchTheGoldenImage) {
  KeyedRun run("0,0,0\n");
  auto starts = run.line_starts();
  ASSERT_EQ(starts.size(), 2u);
  std::ifstream in(golden_path, std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<std::uint8_t> golden{std::istreambuf_iterator<char>(in), {}};
  std::string header = "P4\n640 200\n";
  ASSERT_EQ(golden.size(), header.size() + row_bytes * screen_height);
  Frame expected{};
  for (int y = 0; y < screen_height; ++y)
    for (std::size_t b = 0; b < row_bytes; ++b)
      expected[row_offset(y) + b] =
          std::uint8_t(~golden[header.size() + std::size_t(y) * row_bytes + b]);
  EXPECT_EQ(differences(starts[1], expected, 1, 29), 0);
}

TEST(WholeRun, ErrorReportStandsOnTheGraphicsScreenBelowTheCursor) {
  struct Case {
    std::string keys;
    std::string report;
  };
  const Case cases[] = {
      {"0,0,0\n3E37,0,0\n", "Overflow in line 220"}, {"3E37,1,1\n", "Overflow in line 220"},
      {"0,0,3E37\n", "Overflow in line 230"},        {"0,3E37,0\n", "Overflow in line 240"},
      {"3E9,0,0\n", "Division by zero in line 580"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    KeyedRun run(c.keys);
    EXPECT_EQ(run.outcome.kind, RunEnd::Kind::error);
    EXPECT_EQ(run.outcome.exit_status, 3);
    EXPECT_EQ(run.outcome.report, c.report);
    // The screen was cleared for the picture; the report stands on row 2, in graphics.
    EXPECT_EQ(row_text(run.final_frame(), 1), "");
    EXPECT_EQ(row_text(run.final_frame(), 2), c.report);
    EXPECT_TRUE(blank(run.final_frame(), 3));
    EXPECT_EQ(run.fake.display.shown.back().moment, ShowMoment::end);
  }
}

TEST(WholeRun, BreakKeyWhileTypingDropsTheLine) {
  KeyedRun run("1,2{Break}");
  EXPECT_EQ(run.outcome.kind, RunEnd::Kind::break_key);
  EXPECT_EQ(run.outcome.exit_status, 0);
  EXPECT_EQ(row_text(run.final_frame(), 1), prompt + " 1,2");
  EXPECT_EQ(row_text(run.final_frame(), 2), "*Break*");
  EXPECT_TRUE(blank(run.final_frame(), 3));
}

TEST(WholeRun, BreakKeyAfterTheLineWaitsForThePictureAndTheNextPrompt) {
  // The break key typed right after Enter is read only at the next prompt.
  KeyedRun run(
      "0,0,0\n{Break}"
      "9,9,9\n");
  EXPECT_EQ(run.outcome.kind, RunEnd::Kind::break_key);
  auto starts = run.line_starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(differences(starts[1], rasterised({whole(0), whole(0), whole(0)}), 1, 29), 0);
  EXPECT_EQ(row_text(run.final_frame(), 2).substr(0, 7), "*Break*");
  EXPECT_EQ(row_text(run.final_frame(), 1).substr(0, prompt.size() + 1), prompt + " ");
}

}  // namespace
}  // namespace wf
