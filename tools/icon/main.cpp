// SPDX-License-Identifier: MIT
// wireframe_icon_maker OUTDIR SIZE...: the desktop icons of the program, drawn from its own
// picture of the aircraft, as a hicolor icon theme tree: OUTDIR/hicolor/NxN/apps/wireframe.png
// for each SIZE N and OUTDIR/hicolor/scalable/apps/wireframe.svg. (The window's own icon is
// drawn from the same picture by window_icon_maker.)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "aircraft_picture.hpp"
#include "icon_art.hpp"
#include "rgba_png.hpp"

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty() ||
      std::any_of(sizes.begin(), sizes.end(), [](int size) { return size < 16 || size > 1024; })) {
    std::fprintf(stderr, "usage: wireframe_icon_maker OUTDIR SIZE... (16 to 1024)\n");
    return 2;
  }
  namespace fs = std::filesystem;
  try {
    const fs::path theme = fs::path(argv[1]) / "hicolor";
    wf::icon::AircraftPicture picture = wf::icon::draw_aircraft(wf::icon::icon_angles);
    for (int size : sizes) {
      fs::path folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
      fs::create_directories(folder);
      wf::icon::write_rgba_png(wf::icon::icon_pixels(picture, size), folder / "wireframe.png");
    }
    fs::create_directories(theme / "scalable" / "apps");
    std::ofstream svg(theme / "scalable" / "apps" / "wireframe.svg", std::ios::binary);
    svg << wf::icon::icon_svg(picture);
    if (!svg.flush()) throw std::runtime_error("cannot write the SVG icon");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wireframe_icon_maker: %s\n", e.what());
    return 1;
  }
}
