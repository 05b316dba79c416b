// SPDX-License-Identifier: MIT
#include "platform/files/gif_coder.hpp"

#include <cstring>

namespace wf {

const std::vector<std::uint8_t>& GifCoder::code_with(std::span<const std::uint8_t> pixels,
                                                     bool by_eight) {
  out_.clear();
  bits_ = 0, pending_ = 0;
  restart();
  put(clear_code);
  const std::size_t count = pixels.size();
  std::uint32_t current = pixels[0];
  std::size_t i = 1;
  while (i < count) {
    // Eight dark pixels: one step where the string they make is known, else as far along them
    // as the table goes, one look-up a pixel (a walk of all eight is kept for the next time).
    if (by_eight && i + 8 <= count) {
      std::uint64_t eight;
      std::memcpy(&eight, &pixels[i], sizeof eight);
      if (eight == 0) {
        const std::uint32_t known = by_eight_dark_[current];
        if (known != 0) {
          current = known, i += 8;
          ++dark_steps_;
          continue;
        }
        std::uint32_t reached = current;
        int steps = 0;
        for (std::uint32_t next; steps < 8 && (next = extended_[reached * 2]) != 0; ++steps)
          reached = next;
        if (steps == 8) by_eight_dark_[current] = std::uint16_t(reached);
        current = reached, i += std::size_t(steps);
        if (steps == 8) continue;
      }
    }
    // Two pixels at a step where the code's string goes on by both, one where by the first.
    if (i + 1 < count) {
      const std::uint32_t two = by_two_[current * 4 + pixels[i] * 2u + pixels[i + 1]];
      if (two != 0) {
        current = two, i += 2;
        continue;
      }
    }
    const std::uint32_t one = extended_[current * 2 + pixels[i]];
    if (one != 0) {
      current = one, ++i;
      if (i == count) break;
    }
    // The string ends before pixels[i]: its code goes out, and the string with that pixel
    // becomes the next code.
    put(current);
    const std::uint32_t pixel = pixels[i++];
    if (next_ >= last_code) {
      put(clear_code);
      restart();
    } else {
      add(current, pixel);
    }
    current = pixel;
  }
  put(current);
  put(end_code);
  if (bits_ > 0) out_.push_back(std::uint8_t(pending_));  // fewer than 8 left after put
  return out_;
}

void GifCoder::restart() {
  extended_.fill(0);
  by_two_.fill(0);
  by_eight_dark_.fill(0);
  next_ = first_free, width_ = 3, width_end_ = 8;
}

// The next code free for the string of `code` and one more pixel; the string two pixels longer
// than the one it extends, where that is a code's, is reached from there in one step.
[[gnu::always_inline]] inline void GifCoder::add(std::uint32_t code, std::uint32_t pixel) {
  const std::uint32_t added = next_++;
  extended_[code * 2 + pixel] = std::uint16_t(added);
  prefix_[added] = std::uint16_t(code);
  last_pixel_[added] = std::uint8_t(pixel);
  if (code >= first_free)
    by_two_[prefix_[code] * 4u + last_pixel_[code] * 2u + pixel] = std::uint16_t(added);
}

// Codes are packed from the low bit; a code is widened once the next one free needs it.
[[gnu::always_inline]] inline void GifCoder::put(std::uint32_t code) {
  pending_ |= code << bits_;
  for (bits_ += width_; bits_ >= 8; bits_ -= 8, pending_ >>= 8)
    out_.push_back(std::uint8_t(pending_));
  if (next_ >= width_end_) width_end_ = 1u << ++width_;
}

}  // namespace wf
