// SPDX-License-Identifier: MIT
#pragma once
// The application icon drawn from the aircraft picture: the picture shown as the window shows
// it (each screen pixel 2.4 times as tall as wide), centred on a dark rounded tile, as RGBA
// pixels of any square size or as SVG lines.
#include <cstdint>
#include <string>
#include <vector>

#include "aircraft_picture.hpp"

namespace wf::icon {

struct Rgba {
  int size = 0;
  std::vector<std::uint8_t> px;  // size × size × 4, rows from the top, alpha not premultiplied
};

// The pixels of the picture, area-sampled into `size` × `size`, a stroke thinner than an icon
// pixel strengthened to a whole one so that the lines stay visible when shrunk.
Rgba icon_pixels(const AircraftPicture& picture, int size);

// The same icon as SVG, with the viewer's lines as strokes.
std::string icon_svg(const AircraftPicture& picture);

}  // namespace wf::icon
