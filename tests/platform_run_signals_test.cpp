// SPDX-License-Identifier: MIT
// The signals of a run: SIGINT is one break each, an ending signal is kept and wakes the wait,
// and a signal ignored at start stays ignored.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "platform/process/run_signals.hpp"

namespace wf {
namespace {

bool woken() {
  pollfd p{run_signals::wake_fd(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST(RunSignals, InterruptIsOneBreakEachAndWakesTheWait) {
  run_signals::install();
  EXPECT_FALSE(run_signals::take_break());
  EXPECT_FALSE(woken());
  ::raise(SIGINT);
  ::raise(SIGINT);
  EXPECT_TRUE(woken());
  run_signals::drain_wake();
  EXPECT_FALSE(woken());
  EXPECT_TRUE(run_signals::take_break());
  EXPECT_TRUE(run_signals::take_break());
  EXPECT_FALSE(run_signals::take_break());
  EXPECT_EQ(run_signals::ending_signal(), 0);
}

TEST(RunSignals, TheFirstEndingSignalIsKeptAndIgnoredOnesStayIgnored) {
  ::signal(SIGHUP, SIG_IGN);
  run_signals::install();
  ::raise(SIGHUP);  // ignored before the run: nothing happens
  EXPECT_EQ(run_signals::ending_signal(), 0);
  ::raise(SIGUSR1);
  ::raise(SIGTERM);
  EXPECT_EQ(run_signals::ending_signal(), SIGUSR1);
  EXPECT_TRUE(woken());
  EXPECT_FALSE(run_signals::take_break());
}

TEST(RunSignalsDeath, EndByEndsTheProcessByTheSignal) {
  run_signals::install();
  EXPECT_EXIT(run_signals::end_by(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
  // A signal whose default is to be ignored cannot end the process: it exits with the status a
  // shell gives a process ended by that signal.
  for (int sig : {SIGWINCH, SIGCHLD})
    EXPECT_EXIT(run_signals::end_by(sig), ::testing::ExitedWithCode(128 + sig), "") << sig;
}

}  // namespace
}  // namespace wf
