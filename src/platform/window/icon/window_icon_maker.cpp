// SPDX-License-Identifier: MIT
// window_icon_maker FILE SIZE: writes the window icon's source file: the aircraft as the program
// draws it (the desktop icons' art), SIZE × SIZE RGBA pixels as a byte table.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "aircraft_picture.hpp"
#include "icon_art.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_icon_maker FILE SIZE\n");
    return 2;
  }
  try {
    const int size = std::atoi(argv[2]);
    const wf::icon::Rgba icon =
        wf::icon::icon_pixels(wf::icon::draw_aircraft(wf::icon::icon_angles), size);
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by window_icon_maker at build time.\n"
        << "#include \"platform/window/sdl/window_icon.hpp\"\n\n"
        << "namespace wf {\nnamespace {\n\nconstexpr std::uint8_t pixels[] = {";
    for (std::size_t i = 0; i < icon.px.size(); ++i)
      out << (i % 16 == 0 ? "\n    " : " ") << unsigned(icon.px[i]) << ",";
    out << "\n};\n\n}  // namespace\n\nconst WindowIcon& window_icon() noexcept {\n"
        << "  static const WindowIcon icon{" << icon.size << ", pixels};\n  return icon;\n}\n\n"
        << "}  // namespace wf\n";
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_icon_maker: %s\n", e.what());
    return 1;
  }
}
