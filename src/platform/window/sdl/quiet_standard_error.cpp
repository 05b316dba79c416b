// SPDX-License-Identifier: MIT
#include "platform/window/sdl/quiet_standard_error.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace wf {

// Keeps a duplicate of standard error, numbered 3 or above, for the destructor to put back;
// without that duplicate nothing is redirected.
QuietStandardError::QuietStandardError() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)) {
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
}

}  // namespace wf
