// SPDX-License-Identifier: MIT
#pragma once
// Standard error sent to /dev/null for as long as the object lives: while the sound libraries
// look for a device they may write diagnostics of their own there; the one line that matters
// (no device, running silent) is the program's to write.
namespace wf {

class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace wf
