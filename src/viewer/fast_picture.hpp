// SPDX-License-Identifier: MIT
#pragma once
// The drawing loop (statements 300 to 370) carried out a faster way: each vertex that the
// stroke table names projected once, four at a time, then every line drawn in table order.
//
// What it keeps, and why it may:
// - The projection of a vertex depends on nothing but its X, Y and Z and on U1 to U3, the
//   rotation M11 to M33 and D, which the loop does not change; so every stroke entry of one
//   vertex gets the same PX to SY, and projecting it once gives each entry its own values.
// - The stroke table, and the vertices it names, are taken once (the stroke walk, the vertices
//   gathered into lanes, their tests) and kept with a copy of the tables they came from. A
//   picture whose tables differ from that copy in any byte takes them again, so that a table
//   changed by any means is seen.
// - Each lane operation is the binary32 one, which is the Single one where its operands and its
//   result pass the tests of the numeric library's fast path; every operand and every result
//   is tested, lane by lane. The screen ends are the statements' own conversions of SX and SY,
//   made in the same lanes and tested the same way.
// - Only SX and SY are kept for every vertex. PX to QZ of a vertex are made again by the
//   statements' own operations where a variable is read: at the end of the picture, and when a
//   line raises an error; the lanes' tests passed for it, so they give the lanes' values.
// - Before any line is drawn it checks that the statements could not fail: a return stack
//   handed out by the services with room for the call of 340, NS from 1 to 300, every entry of
//   L a whole number within the tables, every test of every projection passed, X0, Y0, SX and
//   SY small enough that their conversions to screen integers cannot overflow. If any check
//   fails nothing is changed, the fallback is counted and the statements run one by one, so
//   that every result and every error is theirs.
// - The picture's lines are handed to the services together, which draw them only where none
//   can raise an error. Where they cannot, that is counted and the lines are drawn one by one.
// - A line drawn one by one may still raise an error. While one is being drawn, `settle` sets
//   the variables as the statements would hold them at that line's call, for the error to name
//   statement 350.
// - When it has drawn the picture, every variable holds what the statements leave at 380.
#include <array>
#include <cstdint>

#include "numeric/single.hpp"
#include "viewer/services.hpp"
#include "viewer/tables.hpp"

namespace wf {

struct ViewerVariables;

class FastPicture {
 public:
  // Draws the picture from the variables as statement 300 finds them: true once drawn, false
  // (nothing changed) where the statements must draw it.
  bool draw(ViewerVariables& v, ViewerServices& s);

  // True while a line of the picture is being drawn.
  bool drawing() const noexcept { return drawing_ != 0; }
  // The variables as the statements hold them at the call of the line being drawn.
  void settle(ViewerVariables& v) noexcept;

  // How many pictures the statements drew instead.
  std::uint64_t fallbacks() const noexcept { return fallbacks_; }
  // How many of its pictures had their lines drawn one by one, the services refusing them
  // together.
  std::uint64_t lines_one_by_one() const noexcept { return lines_one_by_one_; }
  // How many times the tables were taken: once, and again for each picture that found them
  // changed.
  std::uint64_t tables_taken() const noexcept { return tables_taken_; }

 private:
  static constexpr std::size_t most_vertices = table_entries + 3;  // in lanes of four

  // The tables the strokes were taken from: NS, then X, Y, Z and L as they lay.
  struct Tables {
    Single NS;
    std::array<SingleTable, 4> XYZL;
  };

  bool same_tables(const ViewerVariables& v) const noexcept;
  void take_tables(const ViewerVariables& v);
  bool take_strokes(const ViewerVariables& v);
  bool project(const ViewerVariables& v);
  void set_projected(ViewerVariables& v, std::size_t slot) const noexcept;
  void draw_lines(ViewerServices& s, std::int16_t from_x, std::int16_t from_y);
  bool fall_back() noexcept {
    ++fallbacks_;
    return false;
  }

  // The tables as last taken, and whether their strokes and vertices can be drawn.
  bool taken_ = false, usable_ = false;
  Tables tables_{};

  // The stroke table as taken: for each entry the slot of its vertex among the distinct
  // vertices, and whether it draws; the vertices by slot, and their X, Y and Z in lanes (the
  // last group's spare lanes repeat its last vertex).
  int strokes_ = 0;
  std::array<std::uint16_t, table_entries> slot_of_{};
  std::array<bool, table_entries> draws_{};
  std::array<std::uint16_t, most_vertices> vertex_of_slot_{};
  std::size_t vertices_ = 0;
  alignas(16) std::array<std::array<float, most_vertices>, 3> gathered_{};

  // Each slot's screen ends.
  alignas(16) std::array<std::int32_t, most_vertices> end_x_{}, end_y_{};

  // The picture's lines, in the order they are drawn.
  std::array<ViewerServices::LineEnds, table_entries> lines_{};

  int drawing_ = 0;  // the stroke entry whose line is being drawn, 0 when none
  std::uint64_t fallbacks_ = 0, lines_one_by_one_ = 0, tables_taken_ = 0;
};

}  // namespace wf
