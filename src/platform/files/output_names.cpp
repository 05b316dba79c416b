// SPDX-License-Identifier: MIT
#include "platform/files/output_names.hpp"

#include <filesystem>

#include "platform/files/atomic_file.hpp"
#include "platform/files/frame_recorder.hpp"
#include "platform/files/image_file.hpp"

namespace wf {

// Tests the file name extensions first, then a clash between the screenshot and a numbered frame,
// then each file's path and last the frames folder; the first problem found is returned, and an
// option not given is skipped.
std::optional<std::string> outputs_problem(const OutputNames& names) {
  if (names.screenshot && !image_format_for(*names.screenshot))
    return "--screenshot: the file name must end in .png or .pbm";
  if (names.movie && !names_a_gif(*names.movie)) return "--movie: the file name must end in .gif";
  if (names.frames && names.screenshot && names_a_frame_in(*names.screenshot, *names.frames))
    return "--screenshot: " + *names.screenshot + " is the name of a frame of --frames";
  std::optional<std::filesystem::path> frames;
  if (names.frames) frames = *names.frames;
  // The loop holds pointers to the optionals, hence the double dereference; what() is copied into
  // the returned string before the temporary OutputError is destroyed.
  for (const auto* output : {&names.screenshot, &names.movie})
    if (*output)
      if (auto problem = output_problem(**output, frames))
        return OutputError(**output, *problem).what();
  if (names.frames)
    if (auto problem = frames_folder_problem(*names.frames)) return "--frames: " + *problem;
  return std::nullopt;
}

}  // namespace wf
