#pragma once
// A port on 127.0.0.1 that answers every request with the same bytes, whatever they are
// (no HTTP of its own), then closes: for answers no real web server would send.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "refusing_port.h"

namespace pellimar_test {

class RawAnswerPort {
 public:
  explicit RawAnswerPort(std::string answer)
      : answer_(std::move(answer)), fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
        port_(bindToFreeLoopbackPort(fd_)) {
    if (port_ > 0 && ::listen(fd_, 8) == 0) thread_ = std::thread([this] { serve(); });
  }
  ~RawAnswerPort() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  RawAnswerPort(const RawAnswerPort&) = delete;
  RawAnswerPort& operator=(const RawAnswerPort&) = delete;
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      // The request head, then the answer.
      std::string in;
      char buf[1024];
      while (in.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 1000) <= 0) break;
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
      }
      ::send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
  }

  std::string answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace pellimar_test
