#pragma once
// A fake web server on 127.0.0.1 for tests and for trying online features by hand:
// canned answers per method and path, scripted misbehaviour (delays, stalls, broken
// connections, oversize bodies), and a record of every request it received.
//
//   FakeServer server;                       // or FakeServer server(certificate) for https
//   server.route("GET", "/wq_dialog_check.jsp", FakeAnswer::json(R"({"playtomic":true})"));
//   ASSERT_TRUE(server.start());
//   ... send to server.url("/wq_dialog_check.jsp?platform=ios") ...
//   server.requests()[0].param("platform")
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace pellimar_test {

class TestCertificate;

struct FakeAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;              // wait this long before answering
  bool stall = false;           // answer only once released (or the server stops)
  bool dropConnection = false;  // announce the whole body, send half of it, close
  bool chunked = false;         // no Content-Length: the body in chunks

  static FakeAnswer json(std::string body, int status = 200);
  static FakeAnswer text(std::string body, int status = 200);
  static FakeAnswer stalled();
  // A body of this many bytes.
  static FakeAnswer oversize(std::size_t bytes);
  static FakeAnswer redirect(std::string location, int status = 302);
};

struct RecordedPart {
  std::string name, fileName, contentType, content;
};

struct RecordedRequest {
  std::string method, path;
  std::string query;  // the raw text after "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> params;  // decoded query and form fields, in order
  std::string body;
  std::vector<RecordedPart> parts;  // of a multipart body

  // Empty when absent; names match ignoring case.
  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
  std::string param(const std::string& name) const;
  const RecordedPart* part(const std::string& name) const;
};

class FakeServer {
 public:
  using Handler = std::function<FakeAnswer(const RecordedRequest&)>;

  FakeServer();                                           // http
  explicit FakeServer(const TestCertificate& certificate);  // https
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // Listens on 127.0.0.1; port 0 takes a free one. False when the port is in use.
  bool start(int port = 0);
  void stop();
  int port() const { return port_; }
  bool isHttps() const { return https_; }
  // "http://127.0.0.1:PORT" followed by pathAndQuery.
  std::string url(const std::string& pathAndQuery = "") const;

  // Answers for an exact method and path (the query does not take part); a later
  // route for the same pair replaces the earlier one. Anything else gets a 404.
  void route(const std::string& method, const std::string& path, FakeAnswer answer);
  void route(const std::string& method, const std::string& path, Handler handler);

  // Called on the server's thread for every request, before it is answered.
  void onRequest(std::function<void(const RecordedRequest&)> watcher);

  std::vector<RecordedRequest> requests() const;
  std::size_t requestCount() const;
  // Lets every stalled answer go, now and from then on.
  void releaseStalls();

 private:
  void answer(const RecordedRequest& req, FakeAnswer a, void* response);
  // Waits until released or stopping; false when stopping. ms < 0: no time limit.
  bool waitUntilReleased(int ms);

  bool https_ = false;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stalledLetGo_ = false;
  bool stopping_ = false;
  std::map<std::pair<std::string, std::string>, Handler> routes_;
  std::function<void(const RecordedRequest&)> watcher_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace pellimar_test
