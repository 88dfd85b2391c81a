/*
 * Plays out one visit as a chain of asynchronous GETs, each hop started from the answer to the one
 * before, until an address belongs to the waiting sign-in listener. That last GET is queued as a
 * raw request on a non-blocking socket, and poll() moves the queue on a little at each call. The
 * Http callbacks keep a pointer to this object, so it has to outlive the requests it has in
 * flight.
 */
#include "platform/headless_browser.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/http.h"
#include "platform/loopback_redirect.h"

namespace platform {

namespace {

// Counted in poll() calls, the first of which deliverToListener() makes itself. The count drops
// before it is tested, so the 600th call closes the socket.
constexpr long kDeliveryPolls = 600;  // frames a delivery may take before it is dropped

bool startsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// "http://127.0.0.1:PORT/" of an address on the loopback, or "" for any other address.
std::string loopbackOrigin(const std::string& url) {
  const std::string head = "http://127.0.0.1:";
  if (!startsWith(url, head)) return {};
  size_t slash = url.find('/', head.size());
  if (slash == std::string::npos || slash == head.size()) return {};
  for (size_t i = head.size(); i < slash; ++i)
    if (url[i] < '0' || url[i] > '9') return {};
  return url.substr(0, slash + 1);
}

}  // namespace

HeadlessBrowser::~HeadlessBrowser() {
  for (auto& d : deliveries_) ::close(d.fd);
}

void HeadlessBrowser::visit(const std::string& url) {
  if (!enabled_ || !(startsWith(url, "https://") || startsWith(url, "http://"))) return;
  follow(url, kMaxHops);
}

void HeadlessBrowser::follow(const std::string& url, int hopsLeft) {
  if (deliverToListener(url)) return;
  http_.send(HttpRequest::get(url), [this, hopsLeft](const HttpResponse& r) {
    if (r.redirectUrl.empty()) return;  // a page, or an error: the visit is over
    // The budget counts GETs: starting from 5, the answer to the fifth one is not followed, even
    // if it redirects to the listener.
    if (hopsLeft <= 1) {
      std::fprintf(stderr, "headless browser: too many redirects\n");
      return;
    }
    follow(r.redirectUrl, hopsLeft - 1);
  });
}

bool HeadlessBrowser::deliverToListener(const std::string& url) {
  std::string origin = loopbackOrigin(url);
  if (origin.empty() || !listener_.waiting() || !startsWith(listener_.redirectUri(), origin)) return false;
  int port = std::stoi(origin.substr(std::string("http://127.0.0.1:").size()));
  Delivery d;
  d.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Still true, because the address is the listener's: false would make follow() fetch it through
  // Http.
  if (d.fd < 0) return true;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A non-blocking connect normally reports EINPROGRESS; poll() then waits until the socket
  // becomes writable.
  if (::connect(d.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
    ::close(d.fd);
    return true;
  }
  // Starts at the origin's last slash, so the target of ".../cb?x=1" is "/cb?x=1".
  std::string target = url.substr(origin.size() - 1);
  d.request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
  d.pollsLeft = kDeliveryPolls;
  deliveries_.push_back(std::move(d));
  poll();  // on its way before the listener's own poll
  return true;
}

void HeadlessBrowser::poll() {
  for (auto it = deliveries_.begin(); it != deliveries_.end();) {
    Delivery& d = *it;
    bool done = --d.pollsLeft <= 0;
    pollfd p{d.fd, static_cast<short>(d.sent < d.request.size() ? POLLOUT : POLLIN), 0};
    if (!done && ::poll(&p, 1, 0) > 0) {
      if (p.revents & (POLLERR | POLLNVAL)) {
        done = true;
      } else if (d.sent < d.request.size()) {
        // A send may take only part of the request; sent marks where the next poll resumes.
        // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end
        // the process.
        ssize_t n = ::send(d.fd, d.request.data() + d.sent, d.request.size() - d.sent, MSG_NOSIGNAL);
        if (n > 0) d.sent += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) done = true;
      } else {
        // The listener's page is read and dropped; it closes the connection when done.
        char buf[4096];
        ssize_t n = ::recv(d.fd, buf, sizeof buf, 0);
        if (n > 0) d.received += static_cast<size_t>(n);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || d.received > kMaxAnswerBytes) done = true;
      }
    }
    if (done) {
      ::close(d.fd);
      it = deliveries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
