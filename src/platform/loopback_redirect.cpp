#include "platform/loopback_redirect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "platform/url_query.h"

namespace platform {

struct LoopbackRedirect::Client {
  int fd = -1;
  std::string in;
  std::string out;  // not empty once answered
  size_t sent = 0;
  double since = 0;  // wall-clock ms at which it connected, then at which it was answered

  bool answering() const { return !out.empty(); }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

namespace {

bool allowedPath(const std::string& p) {
  if (p.empty() || p[0] != '/') return false;
  for (char c : p) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_' || c == '~' || c == '/';
    if (!ok) return false;
  }
  return true;
}

std::string htmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Content-Length is the size of the body in bytes after escaping, so the body has to be complete
// before the headers are put together.
std::string page(int status, const char* reason, const AnswerPage& p) {
  std::string title = htmlEscaped(p.title);
  std::string body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" +
                     title + "</h1><p>" + htmlEscaped(p.line) + "</p></body></html>\n";
  // The redirect's address holds a one-time code: keep it out of caches and referrers.
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
         "Content-Security-Policy: default-src 'none'\r\nConnection: close\r\n\r\n" +
         body;
}

bool headComplete(const std::string& in) {
  return in.find("\r\n\r\n") != std::string::npos || in.find("\n\n") != std::string::npos;
}

// "GET /path?query HTTP/1.1" split into its three words; false when it is not that shape.
bool splitRequestLine(std::string_view head, std::string_view& method, std::string_view& target) {
  std::string_view line = head.substr(0, head.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  size_t a = line.find(' ');
  if (a == std::string_view::npos) return false;
  size_t b = line.find(' ', a + 1);
  if (b == std::string_view::npos || line.find(' ', b + 1) != std::string_view::npos) return false;
  // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
  // 4. Both results are views into the caller's buffer and hold only while it stays unchanged.
  method = line.substr(0, a);
  target = line.substr(a + 1, b - a - 1);
  return line.substr(b + 1).starts_with("HTTP/1.") && target.starts_with("/");
}

}  // namespace

LoopbackRedirect::LoopbackRedirect(Clock nowMs, Clock wallMs) : now_(std::move(nowMs)), wall_(std::move(wallMs)) {
  if (!wall_) wall_ = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}

LoopbackRedirect::~LoopbackRedirect() {
  closeListener();
  for (auto& c : clients_) c.close();
}

std::string LoopbackRedirect::begin(RedirectRequest request, Callback done) {
  // Runs before the path check, so even a begin() that is then refused has ended the waiting
  // sign-in.
  cancel();
  // The cancelled sign-in's callback started another one: that one stands.
  if (waiting() || !allowedPath(request.path)) return {};
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname() below writes the chosen port back into addr for
  // the address.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return {};
  }
  listenFd_ = fd;
  request_ = std::move(request);
  done_ = std::move(done);
  deadlineMs_ = now_() + request_.timeoutMs;
  uri_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + request_.path;
  return uri_;
}

void LoopbackRedirect::cancel() {
  if (!waiting()) return;
  finish(RedirectFailure::Cancelled, {});
  deliver();
}

void LoopbackRedirect::closeListener() {
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  uri_.clear();
}

// Connections are closed here but not erased, since poll() is in the middle of its loop over
// clients_ when answer() calls this.
void LoopbackRedirect::finish(RedirectFailure failure, std::map<std::string, std::string> query) {
  closeListener();
  // Browsers still sending their request lose it; answers on their way are finished.
  for (auto& c : clients_)
    if (!c.answering()) c.close();
  outcome_ = RedirectOutcome{failure, std::move(query)};
  outcomeReady_ = true;
}

void LoopbackRedirect::acceptClients() {
  while (listenFd_ >= 0) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // nothing more waiting (or a failed handshake: try again next frame)
    if (clients_.size() >= kMaxClients) makeRoom();
    Client c;
    c.fd = fd;
    c.since = wall_();
    clients_.push_back(std::move(c));
    // Read at once: a browser that asked in one go is answered before anyone can push it out.
    readFrom(clients_.back());
  }
}

void LoopbackRedirect::makeRoom() {
  // Kept in the order they connected: the first still asking is the oldest.
  auto oldest = std::find_if(clients_.begin(), clients_.end(), [](const Client& c) { return !c.answering(); });
  if (oldest == clients_.end()) oldest = clients_.begin();
  oldest->close();
  clients_.erase(oldest);
}

void LoopbackRedirect::readFrom(Client& c) {
  char buf[2048];
  while (c.fd >= 0 && !c.answering()) {
    size_t room = kMaxRequestHead - c.in.size();
    if (room == 0) {
      c.close();  // a head this long is no browser's redirect
      return;
    }
    ssize_t n = ::recv(c.fd, buf, std::min(room, sizeof buf), 0);
    if (n > 0) {
      c.in.append(buf, static_cast<size_t>(n));
      if (headComplete(c.in)) {
        answer(c);
        c.since = wall_();
      }
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    } else {
      c.close();  // gone before it finished asking
    }
  }
}

void LoopbackRedirect::answer(Client& c) {
  std::string_view method, target;
  if (!splitRequestLine(c.in, method, target)) {
    c.out = page(400, "Bad Request", {"Bad request", "This address answers a sign-in only."});
    return;
  }
  size_t q = target.find('?');
  std::string_view path = target.substr(0, q);
  std::string_view query = q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
  query = query.substr(0, query.find('#'));
  if (!waiting() || path != request_.path) {
    c.out = page(404, "Not Found", {"Not found", "This address answers a sign-in only."});
    return;
  }
  if (method != "GET") {
    c.out = page(405, "Method Not Allowed", {"Not allowed", "This address answers a sign-in only."});
    return;
  }
  auto params = parseQuery(query);
  auto state = params.find("state");
  bool ours = request_.state.empty() || (state != params.end() && state->second == request_.state);
  if (!ours || (request_.accepts && !request_.accepts(params))) {
    c.out = page(400, "Bad Request", request_.failed);
    return;
  }
  c.out = page(200, "OK", request_.done);
  finish(RedirectFailure::None, std::move(params));
}

void LoopbackRedirect::writeTo(Client& c) {
  while (c.fd >= 0 && c.sent < c.out.size()) {
    ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      return;
    } else {
      c.close();
    }
  }
  if (c.fd >= 0) {
    ::shutdown(c.fd, SHUT_WR);
    c.close();
  }
}

void LoopbackRedirect::poll() {
  if (waiting() && now_() >= deadlineMs_) finish(RedirectFailure::TimedOut, {});
  acceptClients();
  const double now = wall_();
  for (auto& c : clients_) {
    if (c.fd < 0) continue;
    if (!c.answering()) readFrom(c);
    if (c.fd >= 0 && c.answering()) writeTo(c);
    // Too slow to ask, or to take its answer: what has arrived was read first.
    if (c.fd >= 0 && now - c.since > request_.headTimeoutMs) c.close();
  }
  std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
  if (outcomeReady_) deliver();
}

void LoopbackRedirect::deliver() {
  // The callback may begin the next sign-in: nothing of this one is left for it to see.
  outcomeReady_ = false;
  // Callback and outcome move to locals first, as a begin() inside the callback overwrites done_.
  Callback cb = std::move(done_);
  done_ = nullptr;
  RedirectOutcome o = std::move(outcome_);
  if (cb) cb(o);
}

}  // namespace platform
