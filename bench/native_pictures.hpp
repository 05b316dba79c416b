// SPDX-License-Identifier: MIT
#pragma once
// The picture's algorithm on native floats with std::sin and std::cos, the yardsticks of the
// exact picture: the plain form (one byte a pixel, every stroke entry projected on its own) and
// an optimised form as an engineer would write it for speed (sine and cosine once, every vertex
// projected once in structure-of-arrays lanes of four, its screen ends rounded and clamped in
// the same lanes, the stroke table turned into segments beforehand, and a line drawer inlined
// into the segment loop that writes whole row runs into a one-bit 640 x 200 buffer, its
// direction fixed once a line). Both draw the
// same pixels: same operations in the same order on the same floats, same rounding to integers.
// The optimised one is the honest floor of the exact picture: nothing that a picture repeats is
// left in it (its projection in explicit four-lane vectors, not left to the compiler).
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "viewer/data_records.hpp"

namespace wf::native {

// 64 typed triples: (0, 0, 0), then whole numbers from -300 to 300 by a fixed generator.
inline std::array<std::array<int, 3>, 64> make_angles() {
  std::array<std::array<int, 3>, 64> out{};
  std::uint32_t state = 12345;
  for (std::size_t i = 1; i < out.size(); ++i) {
    for (int& a : out[i]) {
      state = state * 1664525u + 1013904223u;
      a = int(state >> 16) % 601 - 300;
    }
  }
  return out;
}

// The model as floats.
struct Model {
  std::array<float, 125> x{}, y{}, z{};
  std::array<int, 260> strokes{};
  int vertices = 0, stroke_count = 0;
};

// The record texts joined by commas, as one text for strtof.
inline std::string joined_records() {
  std::string all;
  for (const auto& r : model_records()) all += std::string(r.text) + ",";
  return all;
}

inline Model model_of(const std::string& all) {
  Model m;
  const char* p = all.c_str();
  auto next = [&] {
    char* end;
    float v = std::strtof(p, &end);
    p = end + 1;
    return v;
  };
  m.vertices = int(next());
  for (int i = 1; i <= m.vertices; ++i) {
    m.x[std::size_t(i)] = next() * 0.12f;
    m.y[std::size_t(i)] = next() * 0.12f;
    m.z[std::size_t(i)] = next() * 0.12f;
  }
  m.stroke_count = int(next());
  for (int k = 1; k <= m.stroke_count; ++k) m.strokes[std::size_t(k)] = int(next());
  return m;
}

// The rotation and the eye of one picture.
struct View {
  float d = 120;
  float m11, m12, m13, m21, m22, m23, m31, m32, m33, u1, u2, u3;
  View(float a, float b, float c) noexcept {
    const float t1 = a * 6.28f / 255 + -3.1416f, t3 = c * 6.28f / 255, t2 = b * 6.28f / 255;
    const float c2 = std::cos(t2), s2 = std::sin(t2), c1 = std::cos(t1), s1 = std::sin(t1);
    const float c3 = std::cos(t3), s3 = std::sin(t3);
    m11 = c3 * c2 - s2 * s1 * s3, m12 = -c3 * s2 - s1 * c2 * s3, m13 = c1 * s3;
    m21 = s2 * c1, m22 = c1 * c2, m23 = s1;
    m31 = -c2 * s3 - s2 * s1 * c3, m32 = s2 * s3 - s1 * c2 * c3, m33 = c1 * c3;
    u1 = -d * c1 * s2, u2 = -d * c1 * c2, u3 = -d * s1;
  }
};

inline constexpr int width = 640, height = 200;

// ---- The plain form ----

inline void plain_line(std::uint8_t* pixels, int x1, int y1, int x2, int y2) {
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  x1 = clamp(x1, width - 1), x2 = clamp(x2, width - 1);
  y1 = clamp(y1, height - 1), y2 = clamp(y2, height - 1);
  int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  bool x_major = dy < dx;
  int major = x_major ? dx : dy, minor = x_major ? dy : dx;
  int e = major / 2;
  for (int i = 0; i <= major; ++i) {
    pixels[y1 * width + x1] = 1;
    e += minor;
    if (e >= major) {
      e -= major;
      if (x_major)
        y1 += sy;
      else
        x1 += sx;
    }
    if (x_major)
      x1 += sx;
    else
      y1 += sy;
  }
}

// The statements' order of operations; `clear` blanks the picture and `line` draws from one
// pair of screen integers to another.
template <typename Clear, typename Line>
void plain_picture(const Model& m, float a, float b, float c, Clear clear, Line line) {
  clear();
  const View w(a, b, c);
  float x0 = 0, y0 = 0;
  for (int k = 1; k <= m.stroke_count; ++k) {
    int n = m.strokes[std::size_t(k)];
    auto v = std::size_t(std::abs(n));
    float px = m.x[v] - w.u1, py = m.y[v] - w.u2, pz = m.z[v] - w.u3;
    float qx = w.m11 * px + w.m12 * py + w.m13 * pz;
    float qy = w.m21 * px + w.m22 * py + w.m23 * pz;
    float qz = w.m31 * px + w.m32 * py + w.m33 * pz;
    float sx = w.d * qx * 13.5f / qy + 135, sy = 80 - w.d * qz * 11.5f / qy;
    if (n > 0)
      line(int(std::lround(2 * x0 + 75)), int(std::lround(y0 + 20)), int(std::lround(2 * sx + 75)),
           int(std::lround(sy + 20)));
    x0 = sx, y0 = sy;
  }
}

// ---- The optimised form ----

// A one-bit picture: 80 bytes a row, rows one after another, the leftmost pixel of a byte its
// most significant bit; 8 bytes of slack after the last row for the word-wide writes.
struct BitPicture {
  static constexpr int row_bytes = width / 8;
  alignas(64) std::array<std::uint8_t, row_bytes * height + 8> bytes{};
  bool lit(int x, int y) const noexcept {
    return (bytes[std::size_t(y * row_bytes + (x >> 3))] >> (7 - (x & 7))) & 1;
  }
};

// The most pixels one word-wide write sets: 57 (the first may be the eighth of its byte).
inline constexpr int longest_run = 57;

// Sets pixels x_low to x_high (x_high - x_low < longest_run) of the row starting at `row`: one
// 64-bit read-modify-write, the mask's bytes in memory order (the leftmost pixel first).
inline void set_run(std::uint8_t* row, int x_low, int x_high) noexcept {
  std::uint8_t* at = row + (x_low >> 3);
  const int first = x_low & 7, last = first + (x_high - x_low);
  std::uint64_t mask = (~std::uint64_t{0} >> first) & (~std::uint64_t{0} << (63 - last));
  if constexpr (std::endian::native == std::endian::little) mask = __builtin_bswap64(mask);
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  word |= mask;
  std::memcpy(at, &word, 8);
}

[[gnu::noinline]] inline void set_long_run(std::uint8_t* row, int x_low, int x_high) noexcept {
  while (x_high - x_low >= longest_run - 1) {
    set_run(row, x_low, x_low + longest_run - 2);
    x_low += longest_run - 1;
  }
  set_run(row, x_low, x_high);
}

// A line along x (dy < dx, both ends on the screen), as row runs: pixel i along x lies at
// row offset (dx div 2 + i * dy) div dx, so the first index of row j + 1 is
// ceil(((j + 1) * dx - dx div 2) / dy), found by an incremental division. The direction is a
// template argument, and a line whose runs may exceed one word write goes the long way round.
template <bool Right, bool Long>
inline void runs_along_x(std::uint8_t* row, int row_step, int x, int major, int minor) noexcept {
  auto put = [&](int first, int last) {
    const int low = Right ? x + first : x - last, high = Right ? x + last : x - first;
    if constexpr (Long)
      set_long_run(row, low, high);
    else
      set_run(row, low, high);
  };
  const int numerator = major - (major >> 1) + minor - 1;
  int next = numerator / minor, rest = numerator % minor;
  const int whole = major / minor, part = major % minor;
  int first = 0;
  for (int j = 0; j < minor; ++j) {
    put(first, next - 1);
    row += row_step;
    first = next;
    rest += part;
    const int carry = rest >= minor;
    next += whole + carry;
    rest -= carry * minor;
  }
  put(first, major);
}

// A line along y (dx <= dy), one pixel a row, its steps along x taken without a branch.
template <bool Right>
inline void steps_along_y(std::uint8_t* row, int row_step, int x, int major, int minor) noexcept {
  int e = major >> 1;
  for (int i = 0; i <= major; ++i) {
    row[x >> 3] |= std::uint8_t(0x80u >> (x & 7));
    e += minor;
    const int step = e >= major;
    e -= step * major;
    x += Right ? step : -step;
    row += row_step;
  }
}

// The same pixels as plain_line (both ends already on the screen).
inline void fast_line(BitPicture& p, int x1, int y1, int x2, int y2) noexcept {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  std::uint8_t* const row = p.bytes.data() + y1 * BitPicture::row_bytes;
  const int row_step = y2 >= y1 ? BitPicture::row_bytes : -BitPicture::row_bytes;
  if (dy < dx) {
    if (dy == 0 || dx / dy >= longest_run - 1) [[unlikely]] {
      if (dy == 0) return set_long_run(row, std::min(x1, x2), std::max(x1, x2));
      if (x2 >= x1) return runs_along_x<true, true>(row, row_step, x1, dx, dy);
      return runs_along_x<false, true>(row, row_step, x1, dx, dy);
    }
    if (x2 >= x1) return runs_along_x<true, false>(row, row_step, x1, dx, dy);
    return runs_along_x<false, false>(row, row_step, x1, dx, dy);
  }
  if (x2 >= x1) return steps_along_y<true>(row, row_step, x1, dy, dx);
  steps_along_y<false>(row, row_step, x1, dy, dx);
}

// Four floats or four integers at once, as the vector extension of GCC and Clang makes them on
// every target (SSE, NEON, WebAssembly SIMD, or pairs of scalar operations where none is).
using FloatLanes = float __attribute__((vector_size(16)));
using IntLanes = std::int32_t __attribute__((vector_size(16)));

// The model prepared once: the vertices that the strokes name, in structure-of-arrays lanes of
// four, and the strokes as segments between indexes into those vertices. Each picture projects
// every vertex once, four at a time, rounds and clamps its screen ends in the same lanes, and
// draws the segments.
class OptimisedPicture {
 public:
  explicit OptimisedPicture(const Model& m) {
    std::array<int, 125> slot;
    slot.fill(-1);
    std::vector<float> x, y, z;
    int previous = -1;
    for (int k = 1; k <= m.stroke_count; ++k) {
      const int n = m.strokes[std::size_t(k)];
      const auto v = std::size_t(std::abs(n));
      if (slot[v] < 0) {
        slot[v] = int(x.size());
        x.push_back(m.x[v]), y.push_back(m.y[v]), z.push_back(m.z[v]);
      }
      if (n > 0) segments_.push_back({previous, slot[v]});
      previous = slot[v];
    }
    // A first segment from before any vertex starts at (0, 0), as the plain loop's x0 and y0:
    // the slot after the last vertex, whose lanes project nothing and whose ends are set here.
    origin_ = int(x.size());
    groups_ = x.size() / 4 + 1;
    x_.resize(groups_), y_.resize(groups_), z_.resize(groups_);
    sx_.resize(groups_ * 4), sy_.resize(groups_ * 4);
    for (std::size_t i = 0; i < groups_ * 4; ++i) {
      // The spare lanes repeat the last vertex, so that they divide by a number like the others.
      const std::size_t from = std::min(i, x.size() - 1);
      x_[i / 4][i % 4] = x[from], y_[i / 4][i % 4] = y[from], z_[i / 4][i % 4] = z[from];
    }
    for (auto& s : segments_) s.from = s.from < 0 ? origin_ : s.from;
  }

  void draw(BitPicture& p, float a, float b, float c) {
    std::memset(p.bytes.data(), 0, p.bytes.size());
    project(View(a, b, c));
    const std::int32_t* const sx = sx_.data();
    const std::int32_t* const sy = sy_.data();
    for (const Segment& s : segments_) fast_line(p, sx[s.from], sy[s.from], sx[s.to], sy[s.to]);
  }

 private:
  struct Segment {
    int from, to;
  };

  static FloatLanes all(float f) noexcept { return FloatLanes{f, f, f, f}; }
  static IntLanes all(int i) noexcept { return IntLanes{i, i, i, i}; }

  // std::lround for the values of a picture (within int): halves away from zero, lane by lane.
  static IntLanes rounded(FloatLanes v) noexcept {
    const IntLanes t = __builtin_convertvector(v, IntLanes);             // towards zero
    const FloatLanes rest = v - __builtin_convertvector(t, FloatLanes);  // exact
    return t - (rest >= 0.5f) + (rest <= -0.5f);                         // a true comparison is -1
  }
  static IntLanes clamped(IntLanes v, int hi) noexcept {
    v = v < 0 ? all(0) : v;
    return v > hi ? all(hi) : v;
  }

  // The plain loop's operations in its order, on four vertices at a time.
  void project(const View& w) noexcept {
    const FloatLanes u1 = all(w.u1), u2 = all(w.u2), u3 = all(w.u3), d = all(w.d);
    const FloatLanes m11 = all(w.m11), m12 = all(w.m12), m13 = all(w.m13);
    const FloatLanes m21 = all(w.m21), m22 = all(w.m22), m23 = all(w.m23);
    const FloatLanes m31 = all(w.m31), m32 = all(w.m32), m33 = all(w.m33);
    for (std::size_t g = 0; g < groups_; ++g) {
      const FloatLanes px = x_[g] - u1, py = y_[g] - u2, pz = z_[g] - u3;
      const FloatLanes qx = m11 * px + m12 * py + m13 * pz;
      const FloatLanes qy = m21 * px + m22 * py + m23 * pz;
      const FloatLanes qz = m31 * px + m32 * py + m33 * pz;
      const FloatLanes sx = d * qx * 13.5f / qy + 135, sy = 80 - d * qz * 11.5f / qy;
      const IntLanes ex = clamped(rounded(2 * sx + 75), width - 1);
      const IntLanes ey = clamped(rounded(sy + 20), height - 1);
      std::memcpy(&sx_[4 * g], &ex, sizeof ex);
      std::memcpy(&sy_[4 * g], &ey, sizeof ey);
    }
    sx_[std::size_t(origin_)] = 75;  // 2 * 0 + 75
    sy_[std::size_t(origin_)] = 20;  // 0 + 20
  }

  std::size_t groups_ = 0;
  int origin_ = 0;
  std::vector<FloatLanes> x_, y_, z_;
  std::vector<std::int32_t> sx_, sy_;
  std::vector<Segment> segments_;
};

}  // namespace wf::native
