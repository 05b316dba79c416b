// SPDX-License-Identifier: MIT
// The display probe: which displays are taken to answer (the window system's library then
// connects and says itself what is wrong) and which are given up as silent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/window/display_probe.hpp"

namespace wf {
namespace {

// A display number of this test's own, far from those servers take.
int own_display_number() { return 50000 + int(::getpid() % 9000); }

// A server that takes connections (the kernel queues them) and never replies, as a stopped X
// server does: listening on the display's abstract local socket, or on its TCP port of the
// loopback address. Closed when it goes.
class SilentServer {
 public:
  static SilentServer local(int number) {
    SilentServer s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, path.c_str(), path.size());
    s.listen_at(reinterpret_cast<sockaddr*>(&address),
                socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size()));
    return s;
  }
  static SilentServer network(int number) {
    SilentServer s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    s.listen_at(reinterpret_cast<sockaddr*>(&address), sizeof address);
    return s;
  }
  SilentServer(SilentServer&& other) noexcept : fd_(other.fd_), listening_(other.listening_) {
    other.fd_ = -1;
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  SilentServer& operator=(SilentServer&&) = delete;
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool listening() const { return listening_; }

 private:
  explicit SilentServer(int fd) : fd_(fd) {}
  void listen_at(const sockaddr* address, socklen_t length) {
    listening_ = fd_ >= 0 && ::bind(fd_, address, length) == 0 && ::listen(fd_, 8) == 0;
  }
  int fd_;
  bool listening_ = false;
};

DisplayAnswer ask(const std::string& display, int wait_ms, std::string& why_not) {
  DisplayProbe probe;
  return probe.ask(display, wait_ms, why_not);
}

TEST(DisplayProbe, WhatNothingAnswersForIsLeftToTheLibrary) {
  // A name that is no X display, a local display nobody serves, and a host name that cannot be
  // looked up: each is "answers" at once, however errno stood before (EAGAIN, a full queue of a
  // server, would have it asked again until the time is up).
  const int number = own_display_number();
  const std::string cases[] = {
      "wayland-0",
      ":" + std::to_string(number),
      "no-such-host.invalid:" + std::to_string(number),
      "no-such-host.invalid:" + std::to_string(number) + ".0",
  };
  for (const auto& display : cases) {
    std::string why_not;
    errno = EAGAIN;
    EXPECT_EQ(ask(display, 2000, why_not), DisplayAnswer::answers) << display << ": " << why_not;
    EXPECT_EQ(why_not, "") << display;
  }
}

TEST(DisplayProbe, AServerThatTakesTheConnectionAndNeverRepliesIsSilent) {
  const int number = own_display_number();
  for (bool network : {false, true}) {
    auto server = network ? SilentServer::network(number) : SilentServer::local(number);
    if (!server.listening()) GTEST_SKIP() << "display " << number << " is taken here";
    const std::string display =
        (network ? std::string("127.0.0.1") : std::string()) + ":" + std::to_string(number);
    std::string why_not;
    EXPECT_EQ(ask(display, 1000, why_not), DisplayAnswer::silent) << display;
    EXPECT_EQ(why_not, "the display " + display +
                           " does not answer (no reply within 1 s: its server may be stopped "
                           "or hung)");
  }
}

// A display name without its number is no display, even where display 0 has a server that
// would never reply: it is left to the library, not taken for display 0 and waited for.
TEST(DisplayProbe, ANameWithoutItsNumberIsNotDisplayZero) {
  auto server = SilentServer::network(0);
  if (!server.listening()) GTEST_SKIP() << "display 0's port is taken here";
  for (const std::string display : {"127.0.0.1:.0", "127.0.0.1:x"}) {
    std::string why_not;
    EXPECT_EQ(ask(display, 1000, why_not), DisplayAnswer::answers) << display << ": " << why_not;
  }
  std::string why_not;
  EXPECT_EQ(ask("127.0.0.1:0.0", 1000, why_not), DisplayAnswer::silent) << why_not;
}

}  // namespace
}  // namespace wf
