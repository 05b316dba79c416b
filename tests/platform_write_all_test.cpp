// SPDX-License-Identifier: MIT
// Writing every byte: through a pipe that takes a piece at a time, into one left non-blocking
// (waited for until it takes them), and cut short once an ending signal has come.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/process/run_signals.hpp"
#include "platform/process/write_all.hpp"

namespace wf {
namespace {

std::vector<std::uint8_t> pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 7 + i / 4096);
  return bytes;
}

// Writes `bytes` into a pipe (non-blocking when asked) from a thread while this one reads it
// all; what the writer returned, and what was read.
std::pair<int, std::vector<std::uint8_t>> through_pipe(const std::vector<std::uint8_t>& bytes,
                                                       bool non_blocking) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  if (non_blocking) ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  int result = -1;
  std::thread writer([&] {
    result = write_all(fds[1], bytes);
    ::close(fds[1]);
  });
  std::vector<std::uint8_t> read;
  std::uint8_t buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    read.insert(read.end(), buffer, buffer + n);
  writer.join();
  ::close(fds[0]);
  return {result, read};
}

TEST(WriteAll, EveryByteThroughAPipeBlockingOrNot) {
  const auto bytes = pattern(std::size_t(1) << 20);  // many times what a pipe holds
  for (bool non_blocking : {false, true}) {
    auto [result, read] = through_pipe(bytes, non_blocking);
    EXPECT_EQ(result, 0) << "non-blocking " << non_blocking;
    EXPECT_EQ(read, bytes) << "non-blocking " << non_blocking;
  }
}

TEST(WriteAll, AFailureIsItsErrno) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(write_all(fds[1], pattern(10)), EPIPE);
  ::close(fds[1]);
  EXPECT_EQ(write_all(fds[1], pattern(10)), EBADF);
}

// Once an ending signal has come, a descriptor that takes nothing more ends the writing rather
// than holding the run up for ever.
TEST(WriteAllDeath, AnEndingSignalEndsTheWaitForAFullDescriptor) {
  EXPECT_EXIT(
      {
        run_signals::install();
        int fds[2];
        if (::pipe(fds) != 0) std::_Exit(2);
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        ::raise(SIGTERM);
        const int result = write_all(fds[1], pattern(std::size_t(1) << 20));  // nobody reads
        std::_Exit(result == EAGAIN ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace wf
