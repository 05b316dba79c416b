// SPDX-License-Identifier: MIT
// wireframe_icon_maker OUTDIR WINDOW_SIZE SIZE...: the program's icons, drawn from its own
// picture of the aircraft: the desktop's as a hicolor icon theme tree,
// OUTDIR/hicolor/NxN/apps/wireframe.png for each SIZE N and
// OUTDIR/hicolor/scalable/apps/wireframe.svg, and the window's, WINDOW_SIZE square, as the
// source file OUTDIR/window_icon_pixels.cpp that the window back end is built with. The one
// picture makes them all, so the window and the desktop show the same icon.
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
#include "window_icon_source.hpp"

int main(int argc, char** argv) {
  std::vector<int> sizes;  // the window's first
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.size() < 2 ||
      std::any_of(sizes.begin(), sizes.end(), [](int size) { return size < 16 || size > 1024; })) {
    std::fprintf(stderr, "usage: wireframe_icon_maker OUTDIR WINDOW_SIZE SIZE... (16 to 1024)\n");
    return 2;
  }
  namespace fs = std::filesystem;
  try {
    const fs::path theme = fs::path(argv[1]) / "hicolor";
    wf::icon::AircraftPicture picture = wf::icon::draw_aircraft(wf::icon::icon_angles);
    fs::create_directories(argv[1]);
    wf::icon::write_window_icon_source(wf::icon::icon_pixels(picture, sizes.front()),
                                       fs::path(argv[1]) / "window_icon_pixels.cpp");
    for (int size : std::vector<int>(sizes.begin() + 1, sizes.end())) {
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
