#pragma once
// The hand-run fake server (pellimar_fake_server) started as a program on a free port of
// 127.0.0.1, and a listening socket to hold a port with.
#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "background_program.h"
#include "refusing_port.h"

namespace pellimar_test {

// A socket listening on a free port of 127.0.0.1; with reusePort it lets others share
// the port as the HTTP library's default options would.
class ListeningSocket {
 public:
  explicit ListeningSocket(bool reusePort = false) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    int yes = 1;
    if (reusePort && fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    port_ = bindToFreeLoopbackPort(fd_);
    if (port_ && listen(fd_, 4) != 0) port_ = 0;
  }
  ~ListeningSocket() {
    if (fd_ >= 0) close(fd_);
  }
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port that was free a moment ago.
inline int freePort() {
  ListeningSocket s;
  return s.port();
}

struct HandRunFake {
  std::unique_ptr<BackgroundProgram> program;
  int port = 0;
};

// Starts the fake with args, whose "--port" value is replaced by a free port, and waits
// until it serves. Another process may take the port between the look and the start:
// the fake then refuses it, and the next free port is tried.
inline HandRunFake startHandRunFake(const TempDir& dir, std::vector<std::string> args) {
  HandRunFake fake;
  for (int attempt = 0; attempt < 5; ++attempt) {
    fake.port = freePort();
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "--port") args[i + 1] = std::to_string(fake.port);
    fake.program = std::make_unique<BackgroundProgram>(dir, "fake", PELLIMAR_FAKE_SERVER_BINARY, args);
    if (fake.program->waitForOutput("serving ")) return fake;
    if (fake.program->err().find("cannot listen") == std::string::npos) break;
  }
  ADD_FAILURE() << "the fake did not start: " << fake.program->err();
  return fake;
}

}  // namespace pellimar_test
