#pragma once
// Still images of the screen: exactly 640 × 200, one image pixel per screen pixel, lit pixels
// white on black. PNG is 8-bit greyscale; PBM is binary P4, where a lit pixel is bit 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/frame.hpp"

namespace wf {

enum class ImageFormat { png, pbm };

// The format named by a file name's extension (.png or .pbm, in any case); nullopt otherwise.
std::optional<ImageFormat> image_format_for(std::string_view path) noexcept;

std::vector<std::uint8_t> encode_pbm(const Frame& frame);
std::vector<std::uint8_t> encode_png(const Frame& frame);

// Writes the frame in the format of the file's extension; throws std::runtime_error (with the
// file name and the reason) when the extension is unknown or the file cannot be written.
void write_image(const Frame& frame, const std::string& path);

}  // namespace wf
