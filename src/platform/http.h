#pragma once
// Asynchronous HTTP (libcurl's multi interface), polled by the engine once per frame.
//
//   auto id = engine.http().send(HttpRequest::formPost(url, body).header("Accept-Language", "en-US"),
//                                [](const HttpResponse& r) { if (!r.networkError) use(r.body); });
//
// - Answers reach their callbacks on the main thread during the engine's poll, never
//   inside send(); a callback may send new requests or cancel any request.
// - Each request has its own callback; cancel(id) guarantees it never runs. Destroying
//   Http (engine shutdown) cancels everything without running callbacks.
// - Every request has a connect time-out, a total time-out and a cap on the answer's
//   size. A time-out, a cap exceeded, a refused or dropped connection, a TLS failure
//   and a status outside 200-299 all come back as networkError; the status and the
//   body are still there when a whole answer arrived (so a caller can tell a 401).
// - Only http and https are spoken; anything else fails without I/O. No redirects
//   unless a request allows them: then at most kMaxRedirects, http/https only, and from
//   an https address only to https. TLS peers are always verified; setExtraCaFile only
//   adds a certificate authority to the system's. An answer that is not HTTP fails as
//   a "malformed answer".
// - Failures are logged with the method, host and path only: never a query string,
//   a header or a body.
// - With waitForAnswers (headless runs), poll() first waits in real time, bounded by
//   each request's own time-outs, for every request in flight, so an answer lands on
//   the frame after it was sent on every run. Otherwise poll() never blocks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post };

struct HttpHeader {
  std::string name, value;
};

// One part of a multipart/form-data body.
struct MultipartPart {
  std::string name;
  std::string data;         // the part's contents
  std::string fileName;     // the part's file name; empty for a plain field
  std::string contentType;  // empty: text/plain for fields, application/octet-stream for files
};

struct HttpRequest {
  static constexpr long kDefaultConnectTimeoutMs = 5000;
  static constexpr long kDefaultTotalTimeoutMs = 15000;
  static constexpr std::size_t kDefaultMaxAnswerBytes = 256 * 1024;
  static constexpr long kMaxRedirects = 3;

  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::vector<HttpHeader> headers;
  std::string body;                  // a POST body, sent as it is
  std::vector<MultipartPart> parts;  // not empty: a multipart POST (body is ignored)
  std::string downloadTo;            // not empty: a 2xx answer's body becomes this file
  long connectTimeoutMs = kDefaultConnectTimeoutMs;
  long totalTimeoutMs = kDefaultTotalTimeoutMs;
  // A transfer in which no byte moves either way for this long fails as "stalled",
  // however long its total may be; 0: no such bound.
  long stallTimeoutMs = kDefaultTotalTimeoutMs;
  std::size_t maxAnswerBytes = kDefaultMaxAnswerBytes;  // also caps a download
  bool followRedirects = false;

  static HttpRequest get(std::string url);
  // formBody is already encoded ("a=1&b=x%20y").
  static HttpRequest formPost(std::string url, std::string formBody);
  static HttpRequest jsonPost(std::string url, std::string json);
  static HttpRequest multipartPost(std::string url, std::vector<MultipartPart> parts);
  // GET into a temporary file beside path (path + ".part-" and six letters or digits),
  // renamed to path only when the whole answer arrived with a 2xx status; a failed
  // download leaves path as it was. A run killed mid-way leaves the temporary: see
  // downloadTargetOf.
  static HttpRequest download(std::string url, std::string path);

  // Adds a header; a header the caller sets replaces curl's own of that name.
  HttpRequest& header(std::string name, std::string value);
};

struct HttpResponse {
  bool networkError = true;  // false only for a whole answer with a 2xx status
  long status = 0;           // the HTTP status; 0 when no answer arrived
  std::string body;          // the answer (empty for a successful download, and when the transfer broke)
  std::string error;         // why it failed, for logs ("timed out", "HTTP 500", ...)
  std::string redirectUrl;   // a 3xx answer's Location made absolute, when redirects were not followed
};

// The file name a download's temporary called `name` was for; nothing when name is no
// download's temporary.
std::optional<std::string> downloadTargetOf(const std::string& name);

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpRequestId = std::uint64_t;  // 0 names no request

class Http {
 public:
  Http();
  ~Http();
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // Starts a request; its callback runs once, at a later poll, unless cancelled.
  HttpRequestId send(HttpRequest request, HttpCallback done);
  // Drops a request: its callback never runs, a download leaves no file. Unknown or
  // finished ids are ignored.
  void cancel(HttpRequestId id);
  // Sent and not yet answered (or answered but its callback not run yet).
  bool pending(HttpRequestId id) const;
  std::size_t pendingCount() const;

  // Moves transfers on and runs the callbacks of the finished ones.
  void poll();
  void setWaitForAnswers(bool wait) { waitForAnswers_ = wait; }
  // A PEM file of certificate authorities trusted besides the system's; empty for none.
  void setExtraCaFile(std::string path) { extraCaFile_ = std::move(path); }

 private:
  struct Transfer;
  void finish(Transfer& t, int curlResult);
  void collectFinished();

  void* multi_ = nullptr;  // CURLM*
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
  std::vector<HttpRequestId> finished_;  // in the order they finished
  HttpRequestId nextId_ = 1;
  bool waitForAnswers_ = false;
  std::string extraCaFile_;
};

}  // namespace platform
