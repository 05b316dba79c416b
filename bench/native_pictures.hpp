// SPDX-License-Identifier: MIT
#pragma once
// The picture's algorithm on native floats with std::sin and std::cos, the yardsticks of the
// exact picture: the plain form (one byte a pixel, every stroke entry projected on its own) and
// an optimised form as an engineer would write it for speed (sine and cosine once, every vertex
// projected once in structure-of-arrays lanes, the stroke table turned into segments beforehand,
// and a line drawer that writes whole row runs into a one-bit 640 x 200 buffer). Both draw the
// same pixels: same operations in the same order on the same floats, same rounding to integers.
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

// Sets pixels x_low to x_high (x_high - x_low < 57) of the row starting at `row`: one
// 64-bit read-modify-write, the mask put in the CPU's byte order (the pixels lie big end first).
inline void set_run(std::uint8_t* row, int x_low, int x_high) noexcept {
  std::uint8_t* at = row + (x_low >> 3);
  const int first = x_low & 7, last = first + (x_high - x_low);
  const std::uint64_t mask = (~std::uint64_t{0} >> first) & (~std::uint64_t{0} << (63 - last));
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  if constexpr (std::endian::native == std::endian::big)
    word |= mask;
  else
    word |= __builtin_bswap64(mask);
  std::memcpy(at, &word, 8);
}

inline void set_long_run(std::uint8_t* row, int x_low, int x_high) noexcept {
  while (x_high - x_low >= 56) {
    set_run(row, x_low, x_low + 55);
    x_low += 56;
  }
  set_run(row, x_low, x_high);
}

// The same pixels as plain_line (both ends already on the screen). Pixel i along the major
// axis lies at minor offset (major div 2 + i * minor) div major: a flat line is written as row
// runs, the first pixel index of each next row found by an incremental division; a steep one
// pixel by pixel with its minor step taken without a branch.
inline void fast_line(BitPicture& p, int x1, int y1, int x2, int y2) noexcept {
  std::uint8_t* const bytes = p.bytes.data();
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  if (dy < dx) {
    const int major = dx, minor = dy, half = major >> 1;
    std::uint8_t* row = bytes + y1 * BitPicture::row_bytes;
    const int row_step = sy * BitPicture::row_bytes;
    if (minor == 0) return set_long_run(row, std::min(x1, x2), std::max(x1, x2));
    // The first index of row j + 1: ceil(((j + 1) * major - half) / minor).
    const int numerator = major - half + minor - 1;
    int next = numerator / minor, rest = numerator % minor;
    const int whole = major / minor, part = major % minor;
    int first = 0;
    for (int j = 0; j <= minor; ++j) {
      const int last = std::min(next, major + 1) - 1;
      const int a = x1 + sx * first, b = x1 + sx * last;
      set_long_run(row, std::min(a, b), std::max(a, b));
      row += row_step;
      first = next;
      next += whole;
      rest += part;
      const int carry = rest >= minor;
      next += carry;
      rest -= carry * minor;
    }
  } else {
    const int major = dy, minor = dx;
    std::uint8_t* row = bytes + y1 * BitPicture::row_bytes;
    const int row_step = sy * BitPicture::row_bytes;
    int x = x1, e = major >> 1;
    for (int i = 0; i <= major; ++i) {
      row[x >> 3] |= std::uint8_t(0x80u >> (x & 7));
      e += minor;
      const int step = e >= major;
      e -= step * major;
      x += step * sx;
      row += row_step;
    }
  }
}

// The model prepared once: the vertices that the strokes name, and the strokes as segments
// between indexes into those vertices.
class OptimisedPicture {
 public:
  explicit OptimisedPicture(const Model& m) {
    std::array<int, 125> slot;
    slot.fill(-1);
    int previous = -1;
    for (int k = 1; k <= m.stroke_count; ++k) {
      const int n = m.strokes[std::size_t(k)];
      const auto v = std::size_t(std::abs(n));
      if (slot[v] < 0) {
        slot[v] = int(x_.size());
        x_.push_back(m.x[v]), y_.push_back(m.y[v]), z_.push_back(m.z[v]);
      }
      if (n > 0) segments_.push_back({previous, slot[v]});
      previous = slot[v];
    }
    // A first segment from before any vertex starts at (0, 0), as the plain loop's x0 and y0.
    sx_.resize(x_.size() + 1);
    sy_.resize(x_.size() + 1);
    for (auto& s : segments_) s.from = s.from < 0 ? int(x_.size()) : s.from;
  }

  void draw(BitPicture& p, float a, float b, float c) {
    std::memset(p.bytes.data(), 0, p.bytes.size());
    const View w(a, b, c);
    const std::size_t n = x_.size();
    // Vectorised by the compiler: the same operations as the plain loop, lane by lane.
    for (std::size_t i = 0; i < n; ++i) {
      const float px = x_[i] - w.u1, py = y_[i] - w.u2, pz = z_[i] - w.u3;
      const float qx = w.m11 * px + w.m12 * py + w.m13 * pz;
      const float qy = w.m21 * px + w.m22 * py + w.m23 * pz;
      const float qz = w.m31 * px + w.m32 * py + w.m33 * pz;
      const float sx = w.d * qx * 13.5f / qy + 135, sy = 80 - w.d * qz * 11.5f / qy;
      sx_[i] = clamp(rounded(2 * sx + 75), width - 1);
      sy_[i] = clamp(rounded(sy + 20), height - 1);
    }
    sx_[n] = clamp(rounded(2 * 0.0f + 75), width - 1);
    sy_[n] = clamp(rounded(0.0f + 20), height - 1);
    for (const Segment& s : segments_)
      fast_line(p, sx_[std::size_t(s.from)], sy_[std::size_t(s.from)], sx_[std::size_t(s.to)],
                sy_[std::size_t(s.to)]);
  }

 private:
  struct Segment {
    int from, to;
  };
  // std::lround for the values of a picture (within int): halves away from zero.
  static int rounded(float v) noexcept {
    const int t = int(v);             // towards zero
    const float rest = v - float(t);  // exact
    return t + (rest >= 0.5f) - (rest <= -0.5f);
  }
  static int clamp(int v, int hi) noexcept { return v < 0 ? 0 : v > hi ? hi : v; }

  std::vector<float> x_, y_, z_;
  std::vector<int> sx_, sy_;
  std::vector<Segment> segments_;
};

}  // namespace wf::native
