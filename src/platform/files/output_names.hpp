// SPDX-License-Identifier: MIT
#pragma once
// The files a run is asked to write (--screenshot, --movie, --frames), checked before the run,
// so that no run is wasted on an output that cannot be written.
#include <optional>
#include <string>

namespace wf {

struct OutputNames {
  std::optional<std::string> screenshot;  // .png or .pbm
  std::optional<std::string> movie;       // .gif
  std::optional<std::string> frames;      // a folder
};

// Why the outputs cannot be written, in one line naming the option ("--movie: the file name
// must end in .gif"); nullopt when they can. A file straight inside the frames folder the run
// will make is checked as it will be once the folder is made. Nothing is made or left behind.
std::optional<std::string> outputs_problem(const OutputNames& names);

}  // namespace wf
