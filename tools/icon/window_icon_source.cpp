// SPDX-License-Identifier: MIT
#include "window_icon_source.hpp"

#include <fstream>
#include <stdexcept>
#include <string>

namespace wf::icon {

// Streams a fixed head, the pixel table and the accessor in turn, leaving every failure to one
// check at the end.
void write_window_icon_source(const Rgba& icon, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "// Made by wireframe_icon_maker at build time.\n"
      << "#include \"platform/window/sdl/window_icon.hpp\"\n\n"
      << "namespace wf {\nnamespace {\n\nconstexpr std::uint8_t pixels[] = {";
  // Without unsigned each byte would print as a character; 16 values make a row of four pixels.
  for (std::size_t i = 0; i < icon.px.size(); ++i)
    out << (i % 16 == 0 ? "\n    " : " ") << unsigned(icon.px[i]) << ",";
  out << "\n};\n\n}  // namespace\n\nconst WindowIcon& window_icon() noexcept {\n"
      << "  static const WindowIcon icon{" << icon.size << ", pixels};\n  return icon;\n}\n\n"
      << "}  // namespace wf\n";
  // Stream errors stick, so a failed open shows here too.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace wf::icon
