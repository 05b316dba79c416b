// SPDX-License-Identifier: MIT
// The built-in model: the record block, the record reader and the loading of the vertex table
// and the stroke list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "errors/run_time_error.hpp"
#include "viewer/data_reader.hpp"
#include "viewer/data_records.hpp"
#include "viewer/statements.hpp"
#include "viewer_stand_in.hpp"

namespace wf {
namespace {

// A record block of the given texts, labelled 10, 20, ...
std::vector<std::uint8_t> block_of(std::initializer_list<std::string_view> texts) {
  // Each text becomes its label, low byte first, then its characters and a zero byte. So " 1," and
  // " 2" give 10 0 ' ' '1' ',' 0, then 20 0 ' ' '2' 0.
  std::vector<std::uint8_t> out;
  std::uint16_t label = 10;
  for (auto t : texts) {
    out.push_back(std::uint8_t(label)), out.push_back(std::uint8_t(label >> 8));
    out.insert(out.end(), t.begin(), t.end());
    out.push_back(0);
    label = std::uint16_t(label + 10);
  }
  // Two 0xFF bytes stand where the next label would be, so a reader meets the end of the block
  // there and not another record.
  for (std::uint8_t b : {0xFF, 0xFF, 1, 0}) out.push_back(b);
  return out;
}

// What one read gives: a value, or a run-time error code.
using Read = std::variant<double, int>;

// Makes exactly `reads` attempts with one reader and carries on after an error, so the result also
// shows what the read after a failed one gives.
std::vector<Read> read_all(std::span<const std::uint8_t> block, std::size_t reads) {
  DataReader reader(block);
  std::vector<Read> out;
  for (std::size_t i = 0; i < reads; ++i) {
    // A fresh 77 for each read: if the read throws, finding 77 still there proves that nothing was
    // stored.
    Single target = Single::from_integer(77);
    std::size_t before = reader.position();
    try {
      reader.read_data_item(target);
      out.push_back(target.to_double());
    } catch (const RunTimeError& e) {
      out.push_back(int(e.code()));
      EXPECT_EQ(target, Single::from_integer(77)) << "a failed read stored its value";
      // The position is compared from the second read on; a first read that fails may have moved
      // the reader.
      if (i > 0) {
        EXPECT_EQ(reader.position(), before) << "a failed read moved on";
      }
    }
  }
  return out;
}

TEST(RecordReader, ItemsBlanksEmptyItemsAndErrors) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    // A double is a value and an int is an error code: 4 when the items are used up, 2 for text
    // that is no number, 6 for a number out of range. The variant compares the kind too, so 2.0
    // never passes for error 2. The length of the list sets how many reads are made.
    std::vector<Read> reads;
  };
  const double f15 = double(1.5f);
  const Case cases[] = {
      {"blanks round an item", block_of({"   46   "}), {46.0, 4}},
      {"blanks inside a number", block_of({" 4 6 ,7"}), {46.0, 7.0, 4}},
      {"tab and line feed are blanks", block_of({"\t8\n,\n9\t"}), {8.0, 9.0, 4}},
      {"two commas in a row", block_of({" 5,,7"}), {5.0, 0.0, 7.0, 4}},
      {"comma at the end of a text", block_of({" 1,", " 2"}), {1.0, 0.0, 2.0, 4}},
      {"a text of blanks only", block_of({"   ", " 3"}), {0.0, 3.0, 4}},
      {"an empty text", block_of({"", " 3"}), {0.0, 3.0, 4}},
      {"items run on over records", block_of({" 1,2", " 3"}), {1.0, 2.0, 3.0, 4}},
      {"a second point", block_of({" 1.5.3"}), {2, 2}},
      {"a letter", block_of({" X,1"}), {2, 2}},
      {"a quote", block_of({" \"1\""}), {2, 2}},
      {"an error after good items", block_of({" 1.5,2 3 x"}), {f15, 2, 2}},
      {"out of range", block_of({" 1,1E39,2"}), {1.0, 6, 6}},
      {"radix and suffix", block_of({" &H10,7!"}), {16.0, 7.0, 4}},
      {"no records at all", block_of({}), {4, 4}},
      {"a block cut short", {10, 0, ' ', '5'}, {5.0, 4}},
  };
  // A failed read stays on its item, so the same error comes again: " 1,1E39,2" gives 1, 6, 6 and
  // the 2 is never reached.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read_all(c.block, c.reads.size());
    EXPECT_EQ(got, c.reads);
  }
}

TEST(ModelRecords, BlockHoldsTheRecordsLabelledByTheirStatements) {
  auto records = model_records();
  // Asserted, since front() and back() below need a list that is not empty.
  ASSERT_EQ(records.size(), 53u);
  EXPECT_EQ(records.front().statement, 610);
  EXPECT_EQ(records.back().statement, 1080);
  auto block = model_record_block();
  std::size_t at = 0;
  for (const auto& r : records) {
    // Two label bytes, the text and its zero byte must fit before any of them is indexed.
    ASSERT_LE(at + 3 + r.text.size(), block.size());
    std::uint16_t label = std::uint16_t(block[at] | block[at + 1] << 8);
    EXPECT_EQ(find_statement_number(statement_table, std::uint16_t(label + 1)), r.statement);
    EXPECT_EQ(r.text.substr(0, 1), " ") << r.statement;
    at += 2;
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&block[at]), r.text.size()), r.text);
    at += r.text.size();
    EXPECT_EQ(block[at++], 0);
  }
  const std::uint8_t end_marker[] = {0xFF, 0xFF, 1, 0};
  // Exactly the four marker bytes may follow the last record; this also keeps the loop below
  // inside the block.
  ASSERT_EQ(block.size(), at + 4);
  for (std::uint8_t b : end_marker) EXPECT_EQ(block[at++], b);
}

TEST(ModelRecords, The633ItemsInOrderThenOutOfData) {
  DataReader reader(model_record_block());
  std::vector<Single> items;
  Single target;
  // 633 is the vertex count, 124 × 3 = 372 coordinates, the stroke count and 259 stroke entries.
  // The second count is therefore item 373 and the strokes start at item 374.
  for (int i = 0; i < 633; ++i) {
    reader.read_data_item(target);
    items.push_back(target);
  }
  Single kept = Single::from_integer(-9);
  try {
    reader.read_data_item(kept);
    FAIL() << "a 634th item was read";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.code(), error_code::out_of_data);
  }
  EXPECT_EQ(kept, Single::from_integer(-9));
  EXPECT_EQ(items[0], Single::from_integer(124));
  EXPECT_EQ(items[1 + 372], Single::from_integer(259));

  // The stroke entries: one closed loop per ring, eight lengthwise lines, then the wings, the
  // fin and the tail planes as they stand.
  std::vector<int> strokes;
  // A negated vertex number opens each loop or line. Ring 2 has f = 9 and gives -9, 10 to 16, then
  // 9 again to close it.
  for (int r = 1; r <= 13; ++r) {
    int f = 8 * r - 7;
    strokes.push_back(-f);
    for (int j = 1; j <= 7; ++j) strokes.push_back(f + j);
    strokes.push_back(f);
  }
  // Line k joins point k of all thirteen rings: for k = 1 that is -1, 9, 17 and so on up to 97.
  for (int k = 1; k <= 8; ++k) {
    strokes.push_back(-k);
    for (int r = 1; r <= 12; ++r) strokes.push_back(k + 8 * r);
  }
  for (int n : {-44, 105, 106, 107, 108,  92,  -46,  109, 110,  111, 112,  94,  -81,
                113, 114, 115, 116, 89,   -82, 117,  118, -83,  119, 120,  -87, 121,
                122, -88, 123, 124, -117, 119, -121, 123, -118, 120, -122, 124})
    strokes.push_back(n);
  // 13 × 9 ring entries, 8 × 13 lengthwise ones and the 38 listed make 259; the loop below indexes
  // by that number.
  ASSERT_EQ(strokes.size(), 259u);
  for (std::size_t i = 0; i < 259; ++i)
    EXPECT_EQ(items[374 + i], Single::from_integer(strokes[i])) << "stroke entry " << i + 1;

  // Ring points 6 to 8 mirror points 4 to 2; vertices 1 to 104 are thirteen rings at one z.
  auto vertex = [&](int n, int axis) { return items[std::size_t(1 + 3 * (n - 1) + axis)]; };
  for (int r = 1; r <= 13; ++r) {
    int f = 8 * r - 7;
    for (int j = 0; j < 8; ++j) EXPECT_EQ(vertex(f + j, 2), vertex(f, 2)) << "ring " << r;
    // With j = 1 point 8 is held against point 2: x changes sign and y stays. Points 1 and 5 have
    // no partner and are not compared.
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(vertex(f + 8 - j, 0), negate(vertex(f + j, 0))) << "ring " << r;
      EXPECT_EQ(vertex(f + 8 - j, 1), vertex(f + j, 1)) << "ring " << r;
    }
  }
}

TEST(ModelLoading, VertexTableAndStrokeListAfterStartUp) {
  testing::StandInRun run({});
  const auto& v = run.viewer.variables();
  EXPECT_EQ(v.NV, Single::from_integer(124));
  EXPECT_EQ(v.NS, Single::from_integer(259));
  // Loops leave their counters one past the limit.
  EXPECT_EQ(v.T1, Single::from_integer(125));
  EXPECT_EQ(v.K, Single::from_integer(260));
  struct Vertex {
    int n;
    double x, y, z;
  };
  // Slots 0, 125 and 300 lie outside the 124 vertices loaded and must still be zero.
  const Vertex vertices[] = {{0, 0, 0, 0},
                             {1, 0, -0.263999999, 5.51999998},
                             {115, 0, 3.95999980, -8.27999973},
                             {125, 0, 0, 0},
                             {300, 0, 0, 0}};
  for (const auto& e : vertices) {
    auto n = std::size_t(e.n);
    // The tolerance is narrower than half the gap between neighbouring Singles at the nonzero
    // values listed, so a result one step off fails.
    EXPECT_NEAR(v.X[n].to_double(), e.x, 5e-9) << e.n;
    EXPECT_NEAR(v.Y[n].to_double(), e.y, 5e-9) << e.n;
    EXPECT_NEAR(v.Z[n].to_double(), e.z, 5e-9) << e.n;
  }
  // Each coordinate is the record's number times the stored 0.12, rounded once.
  EXPECT_EQ(v.Y[1], multiply(Single::from_parts(true, 0x8CCCCD, 130), constant::scale));
  // The fin tip is the vertex farthest from the origin, 9.18 view units away.
  double farthest = 0;
  int which = 0;
  for (int n = 1; n <= 124; ++n) {
    auto i = std::size_t(n);
    double d = std::hypot(v.X[i].to_double(), v.Y[i].to_double(), v.Z[i].to_double());
    // Strictly greater, so the lowest-numbered vertex would win a tie.
    if (d > farthest) farthest = d, which = n;
  }
  EXPECT_EQ(which, 115);
  // From vertex 115 above: the root of 3.96² + 8.28² is about 9.178.
  EXPECT_NEAR(farthest, 9.18, 0.005);
  // The list fills entries 1 to 259, from the -1 that opens the first ring to the closing 124; the
  // entries on either side stay zero.
  EXPECT_EQ(v.L[0], Single{});
  EXPECT_EQ(v.L[1], Single::from_integer(-1));
  EXPECT_EQ(v.L[259], Single::from_integer(124));
  EXPECT_EQ(v.L[260], Single{});
  // Loading used every item: the reader stands at the end marker.
  Single kept = Single::from_integer(5);
  // This is the viewer's own reader, still standing where loading left it, so one item left unread
  // would make this read succeed.
  EXPECT_THROW(run.viewer.reader().read_data_item(kept), RunTimeError);
  EXPECT_EQ(kept, Single::from_integer(5));
}

}  // namespace
}  // namespace wf
