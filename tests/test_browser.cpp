/*
 * Plays a browser on a background thread: visit() starts browse(), which requests an address,
 * notes the answer with record() and moves on to any redirect target. The hop list is shared with
 * the test's thread under mutex_, and done_ turns true once browsing ends. Hops from successive
 * visits accumulate in the same list.
 */
#include "test_browser.h"

#include <httplib.h>

namespace pellimar_test {

namespace {

struct Address {
  std::string origin;  // scheme://host:port
  std::string target;  // path and query
};

bool split(const std::string& url, Address& out) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  size_t slash = url.find('/', scheme + 3);
  out.origin = url.substr(0, slash);
  out.target = slash == std::string::npos ? "/" : url.substr(slash);
  return true;
}

// The final colon requires a port, and https on the same host does not match.
bool isLoopback(const Address& a) { return a.origin.rfind("http://127.0.0.1:", 0) == 0; }

}  // namespace

TestBrowser::~TestBrowser() {
  if (thread_.joinable()) thread_.join();
}

void TestBrowser::visit(const std::string& url) {
  if (thread_.joinable()) thread_.join();
  // Cleared before the thread exists; any later, it could overwrite the thread's own true and
  // done() would never hold.
  done_ = false;
  thread_ = std::thread([this, url] {
    browse(url);
    done_ = true;
  });
}

std::vector<TestBrowser::Hop> TestBrowser::hops() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hops_;
}

void TestBrowser::record(const std::string& url, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  hops_.push_back({url, status});
}

void TestBrowser::browse(std::string url) {
  for (int hop = 0; hop < 5; ++hop) {
    Address a;
    if (!split(url, a)) return;
    httplib::Client client(a.origin);
    if (!caFile_.empty()) client.set_ca_cert_path(caFile_);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    if (isLoopback(a)) {
      auto icon = client.Get("/favicon.ico");
      record(a.origin + "/favicon.ico", icon ? icon->status : 0);
    }
    auto res = client.Get(a.target);
    record(url, res ? res->status : 0);
    // A redirect target without "://" ends the visit at the next split().
    if (!res || res->status < 300 || res->status >= 400 || !res->has_header("Location")) return;
    url = res->get_header_value("Location");
  }
}

}  // namespace pellimar_test
