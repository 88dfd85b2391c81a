/*
 * Runs an httplib server on a thread of its own and answers from a table of handlers keyed by
 * method and path. A request is copied into a plain record, logged, shown to the watcher and given
 * to its handler; answer() then turns the returned FakeAnswer into the httplib response, after any
 * wait it asks for. One mutex guards the routes, the log, the watcher and the two release flags,
 * and it is not held while a watcher or handler runs. The stopping flag is never cleared, so a
 * further run takes a new object.
 */
#include "fake_server.h"

#include <httplib.h>

#include <cctype>
#include <chrono>

#include "test_certificate.h"

namespace pellimar_test {

namespace {

// The casts matter: std::tolower is undefined for a negative char, which a byte above 127 can be.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

RecordedRequest record(const httplib::Request& req) {
  RecordedRequest r;
  r.method = req.method;
  r.path = req.path;
  // The path has no query in it, so the raw text is cut from the target: "/a?x=1&y" gives "x=1&y".
  auto q = req.target.find('?');
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
  for (const auto& [k, v] : req.params) r.params.emplace_back(k, v);
  r.body = req.body;
  for (const auto& [name, f] : req.files) r.parts.push_back({f.name, f.filename, f.content_type, f.content});
  return r;
}

}  // namespace

FakeAnswer FakeAnswer::json(std::string body, int status) {
  FakeAnswer a;
  a.status = status;
  a.body = std::move(body);
  return a;
}

FakeAnswer FakeAnswer::text(std::string body, int status) {
  FakeAnswer a = json(std::move(body), status);
  a.contentType = "text/plain";
  return a;
}

FakeAnswer FakeAnswer::stalled() {
  FakeAnswer a = json("{}");
  a.stall = true;
  return a;
}

FakeAnswer FakeAnswer::oversize(std::size_t bytes) { return text(std::string(bytes, 'x')); }

FakeAnswer FakeAnswer::redirect(std::string location, int status) {
  FakeAnswer a = text("", status);
  a.headers.emplace_back("Location", std::move(location));
  return a;
}

// The first match wins. An absent header and an empty one look alike here; hasHeader() tells them
// apart.
std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (sameName(k, name)) return v;
  return "";
}

bool RecordedRequest::hasHeader(const std::string& name) const {
  for (const auto& h : headers)
    if (sameName(h.first, name)) return true;
  return false;
}

// Parameter names must match exactly, unlike header names.
std::string RecordedRequest::param(const std::string& name) const {
  for (const auto& [k, v] : params)
    if (k == name) return v;
  return "";
}

// The pointer leads into this record's own list, so keep the record alive while using it; one
// taken from a temporary copy of requests() dangles.
const RecordedPart* RecordedRequest::part(const std::string& name) const {
  for (const auto& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

FakeServer::FakeServer() : server_(std::make_unique<httplib::Server>()) {}

FakeServer::FakeServer(const TestCertificate& certificate)
    : https_(true), server_(std::make_unique<httplib::SSLServer>(certificate.serverCert(), certificate.serverKey())) {}

FakeServer::~FakeServer() { stop(); }

bool FakeServer::start(int port) {
  // A certificate or key that could not be loaded shows up here, since the constructor reports
  // nothing.
  if (!server_->is_valid()) return false;
  // One request per connection keeps stop() quick: no idle keep-alive to wait out.
  server_->set_keep_alive_max_count(1);
  // SO_REUSEADDR alone: a restart still binds past TIME_WAIT, but a port another server
  // listens on is refused. The library's default SO_REUSEPORT would share it, and the
  // connections would split between the two.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r = record(req);
    Handler h;
    // Handler and watcher are copied out under the lock and called after it, so they may call
    // route() or requests() themselves, and a slow one does not hold up other requests.
    std::function<void(const RecordedRequest&)> watcher;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(r);
      auto it = routes_.find({r.method, r.path});
      if (it != routes_.end()) h = it->second;
      watcher = watcher_;
    }
    if (watcher) watcher(r);
    answer(r, h ? h(r) : FakeAnswer::text("not found", 404), &res);
  };
  // The pattern takes any path, which leaves the lookup and the 404 to the handler above. A method
  // not listed here, such as PATCH, does not reach it and is not recorded.
  server_->Get(".*", handle);
  server_->Post(".*", handle);
  server_->Put(".*", handle);
  server_->Delete(".*", handle);
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    // The -1 matches what bind_to_any_port returns on failure, so one check covers both ways.
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() can only end a server that is already running: wait until it is.
  for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (server_->is_running()) return true;
  stop();
  return false;
}

void FakeServer::stop() {
  {
    // The flag comes before the join: a handler still waiting in a stall would otherwise keep the
    // server's thread from ending. Setting it under the lock means a waiter cannot miss the
    // wake-up between its check and its sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  released_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string FakeServer::url(const std::string& pathAndQuery) const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

void FakeServer::route(const std::string& method, const std::string& path, FakeAnswer answer) {
  route(method, path, [answer](const RecordedRequest&) { return answer; });
}

void FakeServer::route(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[{method, path}] = std::move(handler);
}

void FakeServer::onRequest(std::function<void(const RecordedRequest&)> watcher) {
  std::lock_guard<std::mutex> lock(mutex_);
  watcher_ = std::move(watcher);
}

std::vector<RecordedRequest> FakeServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t FakeServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

void FakeServer::releaseStalls() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stalledLetGo_ = true;
  }
  released_.notify_all();
}

// releaseStalls() ends only waits without a limit; a delay of 200 ms still runs its full time
// unless the server stops.
bool FakeServer::waitUntilReleased(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto done = [this] { return stopping_ || stalledLetGo_; };
  if (ms < 0)
    released_.wait(lock, done);
  else
    released_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
  return !stopping_;
}

void FakeServer::answer(const RecordedRequest&, FakeAnswer a, void* response) {
  auto& res = *static_cast<httplib::Response*>(response);
  // With both set, the delay runs first and the stall after it. A stop during either leaves the
  // response unfilled.
  if (a.delayMs > 0 && !waitUntilReleased(a.delayMs)) return;
  if (a.stall && !waitUntilReleased(-1)) return;
  res.status = a.status;
  for (const auto& [k, v] : a.headers) res.set_header(k, v);
  // The content providers run after this method has returned, so they share ownership of the body.
  auto body = std::make_shared<std::string>(std::move(a.body));
  if (a.dropConnection) {
    // Returning false from the provider makes the server close the connection.
    res.set_content_provider(body->size(), a.contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
      // The full size is announced but half is sent: of 10 bytes the client gets 5 and then a
      // closed connection.
      if (offset == 0) sink.write(body->data(), body->size() / 2);
      return false;
    });
  } else if (a.chunked) {
    res.set_chunked_content_provider(a.contentType, [body](size_t offset, httplib::DataSink& sink) {
      constexpr size_t kChunk = 16 * 1024;
      if (offset >= body->size()) {
        sink.done();
        return true;
      }
      // A body of 40000 bytes goes out as 16384, 16384 and 7232; the next call finds the offset at
      // the end and finishes.
      size_t n = std::min(kChunk, body->size() - offset);
      return sink.write(body->data() + offset, n);
    });
  } else {
    res.set_content(*body, a.contentType);
  }
}

}  // namespace pellimar_test
