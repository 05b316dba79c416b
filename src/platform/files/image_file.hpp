// SPDX-License-Identifier: MIT
#pragma once
// Still images of the screen, lit pixels white on black. `raw`: 640 × 200, one image pixel per
// screen pixel; `four_by_three`: 640 × 480, each image row showing the screen row of a 4:3
// picture of that height. PNG is 1-bit greyscale; PBM is binary P4, where a lit pixel is bit 0.
// Every file is written whole or not at all.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/frame.hpp"

namespace wf {

enum class ImageFormat { png, pbm };
enum class Aspect { raw, four_by_three };

// The format named by a file name's extension (.png or .pbm, in any case); nullopt otherwise.
std::optional<ImageFormat> image_format_for(std::string_view path) noexcept;
// Whether a file name ends in .gif, in any case (the animated GIF of --movie).
bool names_a_gif(std::string_view path) noexcept;
// "raw" or "4:3"; nullopt otherwise.
std::optional<Aspect> aspect_named(std::string_view name) noexcept;

int image_height(Aspect aspect) noexcept;
// Image row y as 80 bytes of the screen memory: the leftmost pixel in the top bit, bit 1 lit.
const std::uint8_t* image_row(const Frame& frame, Aspect aspect, int y) noexcept;

// Encodes PNG images, keeping one compression state for all of them (its set-up costs more than
// compressing one screen).
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The whole PNG file; the bytes stay valid until the next call.
  std::span<const std::uint8_t> encode(const Frame& frame, Aspect aspect);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::vector<std::uint8_t> encode_pbm(const Frame& frame, Aspect aspect = Aspect::raw);
std::vector<std::uint8_t> encode_png(const Frame& frame, Aspect aspect = Aspect::raw);

// Writes the frame in the format of the file's extension; throws OutputError (with the file
// name and the reason) when the extension is unknown or the file cannot be written.
void write_image(const Frame& frame, const std::string& path, Aspect aspect = Aspect::raw);

// Writes an 8-bit RGB picture (`rgb` holds w · h · 3 bytes, rows top to bottom) as a PNG file;
// throws OutputError where it cannot, and std::invalid_argument where the pixels do not fill
// w x h.
void write_png_rgb(const std::string& path, int w, int h, std::span<const std::uint8_t> rgb);
// The same picture as the bytes of a PNG file.
std::vector<std::uint8_t> encode_png_rgb(int w, int h, std::span<const std::uint8_t> rgb);

}  // namespace wf
