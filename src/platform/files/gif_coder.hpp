// SPDX-License-Identifier: MIT
#pragma once
// The image data of a two-colour GIF image: the pixels, one a byte (0 or 1), coded as GIF's LZW
// codes with the two-bit minimum code size that a two-colour palette takes. The codes, their
// widths, the clear at a full table and the end code come in the order in which the GIF library
// makes them, so that every reader takes the data as the library's own.
//
// A code's extension by a pixel is one look-up in a table indexed by both, by two pixels one
// look-up more. And since a screen is mostly dark, eight dark pixels in a row are taken in one
// step where the table holds the string they extend the current one to: found by walking the
// table, then kept for that code until the table is cleared. A walk and a step of eight are the
// steps of one that the plain loop makes, so the codes are the same (`code_by_pixels` makes
// them the plain way, for the tests that check it).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wf {

class GifCoder {
 public:
  // The codes as the bytes of the image data, kept until the next call.
  const std::vector<std::uint8_t>& code(std::span<const std::uint8_t> pixels) {
    return code_with(pixels, true);
  }
  // The same, without the steps of eight.
  const std::vector<std::uint8_t>& code_by_pixels(std::span<const std::uint8_t> pixels) {
    return code_with(pixels, false);
  }
  // How many steps of eight dark pixels were taken, over all calls.
  std::uint64_t dark_steps() const noexcept { return dark_steps_; }

 private:
  static constexpr std::uint32_t clear_code = 4, end_code = 5, first_free = 6, last_code = 4095;

  const std::vector<std::uint8_t>& code_with(std::span<const std::uint8_t> pixels, bool by_eight);
  void restart();
  void add(std::uint32_t code, std::uint32_t pixel);
  void put(std::uint32_t code);

  // For each code: its string with one more pixel, with two more, with eight more dark ones,
  // the string it extends and the pixel it adds (0: no such code yet).
  std::array<std::uint16_t, 4 * (last_code + 1)> by_two_{};
  std::array<std::uint16_t, last_code + 1> prefix_{};
  std::array<std::uint8_t, last_code + 1> last_pixel_{};
  std::array<std::uint16_t, 2 * (last_code + 1)> extended_{};
  std::array<std::uint16_t, last_code + 1> by_eight_dark_{};
  std::uint32_t next_ = 0, width_ = 0, width_end_ = 0;
  std::uint32_t pending_ = 0, bits_ = 0;
  std::vector<std::uint8_t> out_;
  std::uint64_t dark_steps_ = 0;
};

}  // namespace wf
