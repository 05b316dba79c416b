// SPDX-License-Identifier: MIT
// Random command lines (arguments split at NUL bytes): each is a run, the help, the version, or
// refused with one brief reason of printable ASCII; a run's options read back the same from the
// arguments written out again in the --name=VALUE form.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Ask = wf::plan::CommandLine::Ask;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\0'), text.size());
    args.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  const wf::plan::CommandLine c = wf::plan::read_command_line(args);
  check((c.ask == Ask::refused) == !c.problem.empty());
  check(c.problem.size() < 250);
  for (char ch : c.problem) check(ch >= 32 && ch < 127);
  if (c.ask != Ask::run) return 0;
  // The files named, as given, in the joined form.
  std::vector<std::string> again;
  const wf::plan::Options& o = c.options;
  for (auto [name, value] : {std::pair{"--keys=", &o.keys},
                             {"--screenshot=", &o.screenshot},
                             {"--frames=", &o.frames},
                             {"--movie=", &o.movie}})
    if (*value) again.push_back(name + **value);
  std::vector<std::string_view> views(again.begin(), again.end());
  const wf::plan::CommandLine files = wf::plan::read_command_line(views);
  check(files.ask == Ask::run && files.options.keys == o.keys &&
        files.options.screenshot == o.screenshot && files.options.frames == o.frames &&
        files.options.movie == o.movie);
  check(!o.key_delay_ms || (*o.key_delay_ms >= 0 && *o.key_delay_ms <= 60000));
  check(o.frame_ms >= 10 && o.frame_ms <= 655350);
  return 0;
}
