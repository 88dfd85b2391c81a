/*
 * Runs HTTP requests over one libcurl multi handle and hands the answers to their callbacks.
 * send() stores the request in a Transfer owned by transfers_ and adds its easy handle to the
 * multi handle. poll() moves the transfers on, collectFinished() and finish() turn curl's results
 * into responses, and the ids wait in finished_ until poll() runs the callbacks. A refused request
 * joins the same queue without its transfer starting. curl holds plain pointers into a Transfer,
 * so the object must keep its address and outlive its easy handle.
 */
#include "platform/http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// The casts matter: tolower is undefined for the negative values that bytes above 127 have where
// char is signed.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A header name is an HTTP token; a value may not break the line (no header injection).
bool validHeader(const HttpHeader& h) {
  if (h.name.empty()) return false;
  for (unsigned char c : h.name)
    if (c <= 32 || c >= 127 || c == ':') return false;
  // An empty value passes, since send() has a form of the header line for it.
  for (unsigned char c : h.value)
    if (c == '\r' || c == '\n' || c == 0) return false;
  return true;
}

const char* methodName(HttpMethod m) { return m == HttpMethod::Post ? "POST" : "GET"; }

// What a failed transfer is called in logs and in HttpResponse::error.
std::string describe(CURLcode rc) {
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return "timed out";
    case CURLE_COULDNT_CONNECT: return "could not connect";
    case CURLE_COULDNT_RESOLVE_HOST: return "unknown host";
    case CURLE_FILESIZE_EXCEEDED: return "answer too large";
    case CURLE_PEER_FAILED_VERIFICATION: return "certificate refused";
    case CURLE_SSL_CONNECT_ERROR: return "TLS handshake failed";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return "connection dropped";
    case CURLE_WEIRD_SERVER_REPLY: return "malformed answer";
    case CURLE_TOO_MANY_REDIRECTS: return "too many redirects";
    default: return curl_easy_strerror(rc);
  }
}

struct UrlParts {
  bool ok = false;
  bool httpOrHttps = false;
  bool https = false;
  std::string where;  // host[:port]/path: no credentials, no query
};

UrlParts parseUrl(const std::string& url) {
  UrlParts out;
  CURLU* u = curl_url();
  if (!u) return out;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    auto part = [&](CURLUPart which) {
      char* s = nullptr;
      std::string v;
      // curl_url_get allocates the string, so it is copied here and then released with curl_free.
      if (curl_url_get(u, which, &s, 0) == CURLUE_OK && s) v = s;
      curl_free(s);
      return v;
    };
    std::string scheme = part(CURLUPART_SCHEME);
    out.ok = true;
    out.https = equalsIgnoringCase(scheme, "https");
    out.httpOrHttps = out.https || equalsIgnoringCase(scheme, "http");
    std::string port = part(CURLUPART_PORT);
    out.where = part(CURLUPART_HOST) + (port.empty() ? "" : ":" + port) + part(CURLUPART_PATH);
  }
  curl_url_cleanup(u);
  return out;
}

// The constructor of Http calls this; call_once keeps further instances, on other threads too,
// from repeating curl's global set-up.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

namespace {
constexpr const char* kPartTail = ".part-";
constexpr std::size_t kPartRandomLength = 6;  // mkstemp's XXXXXX
}  // namespace

// Works back from the end of the name, so a target that itself contains ".part-" is still found.
// For "a.dat.part-Ab12Cd", 17 characters long, the tail starts at 17 - 6 - 6 = 5 and the result is
// "a.dat". A name of 12 characters or fewer leaves nothing for the target and is refused.
std::optional<std::string> downloadTargetOf(const std::string& name) {
  const std::size_t tail = std::char_traits<char>::length(kPartTail);
  if (name.size() <= tail + kPartRandomLength) return std::nullopt;
  const std::size_t at = name.size() - tail - kPartRandomLength;
  if (name.compare(at, tail, kPartTail) != 0) return std::nullopt;
  for (std::size_t i = at + tail; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return std::nullopt;
  return name.substr(0, at);
}

HttpRequest HttpRequest::get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  return r;
}

namespace {
HttpRequest post(std::string url, std::string body, const char* contentType) {
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = std::move(url);
  r.body = std::move(body);
  // A multipart post passes null here, because curl must write that Content-Type itself: it
  // carries the boundary curl picks.
  if (contentType) r.header("Content-Type", contentType);
  return r;
}
}  // namespace

HttpRequest HttpRequest::formPost(std::string url, std::string formBody) {
  return post(std::move(url), std::move(formBody), "application/x-www-form-urlencoded");
}

HttpRequest HttpRequest::jsonPost(std::string url, std::string json) {
  return post(std::move(url), std::move(json), "application/json");
}

HttpRequest HttpRequest::multipartPost(std::string url, std::vector<MultipartPart> parts) {
  HttpRequest r = post(std::move(url), "", nullptr);
  r.parts = std::move(parts);
  return r;
}

HttpRequest HttpRequest::download(std::string url, std::string path) {
  HttpRequest r;
  r.url = std::move(url);
  r.downloadTo = std::move(path);
  return r;
}

HttpRequest& HttpRequest::header(std::string name, std::string value) {
  // Names are compared without case, so setting "accept" after "Accept" leaves one header, the
  // later one.
  std::erase_if(headers, [&](const HttpHeader& h) { return equalsIgnoringCase(h.name, name); });
  headers.push_back({std::move(name), std::move(value)});
  return *this;
}

// One request with all that curl uses while it runs. curl reads request.body, headerList and mime
// in place, so they have to last until the easy handle is gone; that is why the destructor calls
// detach() before it frees the lists.
struct Http::Transfer {
  HttpRequestId id = 0;
  HttpRequest request;
  HttpCallback done;
  std::string where;  // for logs
  HttpResponse response;

  CURLM* multi = nullptr;  // set while the easy handle is in it
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_mime* mime = nullptr;

  std::size_t received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  // The choice between file and body is made once, at the first bytes of the body, when the status
  // is known.
  bool sinkChosen = false;
  bool toFile = false;
  std::FILE* file = nullptr;
  std::string tempPath;  // the download's file until it is renamed
  // For the stall bound: the bytes moved so far either way, and when the last one did.
  curl_off_t moved = 0;
  std::chrono::steady_clock::time_point lastMoved = std::chrono::steady_clock::now();
  bool stalled = false;

  ~Transfer() {
    detach();
    if (headerList) curl_slist_free_all(headerList);
    if (mime) curl_mime_free(mime);
    dropTempFile();
  }
  // The handle leaves the multi handle before it is cleaned up, the order libcurl asks for. `easy`
  // is null afterwards, so the destructor can call this again after collectFinished() has.
  void detach() {
    if (!easy) return;
    if (multi) curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    easy = nullptr;
    multi = nullptr;
  }
  // After a successful download finish() has cleared both file and tempPath, so this does nothing
  // and the renamed file stays.
  void dropTempFile() {
    if (file) std::fclose(file);
    file = nullptr;
    if (!tempPath.empty()) std::remove(tempPath.c_str());
    tempPath.clear();
  }

  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    std::size_t len = size * count;
    // `received` never passes the cap, so the subtraction cannot wrap. With a cap of 100 and 90
    // received, 10 more bytes are taken and 11 abort the transfer.
    if (len > t.request.maxAnswerBytes - t.received) {
      t.tooLarge = true;
      return 0;  // aborts the transfer
    }
    t.received += len;
    if (!t.sinkChosen) {
      // Only a 2xx body becomes the file; an error page is kept for the caller.
      long code = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
      t.toFile = t.file && code >= 200 && code < 300;
      t.sinkChosen = true;
    }
    if (t.toFile) {
      if (std::fwrite(data, 1, len, t.file) != len) {
        t.writeFailed = true;
        return 0;
      }
    } else {
      t.response.body.append(data, len);
    }
    return len;
  }

  // curl calls this often while bytes move, and about once a second while none do.
  static int onProgress(void* self, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto& t = *static_cast<Transfer*>(self);
    auto now = std::chrono::steady_clock::now();
    // Both directions are summed, so a long upload counts as movement too. lastMoved starts when
    // the Transfer is made, so time spent connecting also counts towards the stall bound.
    if (down + up != t.moved) {
      t.moved = down + up;
      t.lastMoved = now;
      return 0;
    }
    if (now - t.lastMoved < std::chrono::milliseconds(t.request.stallTimeoutMs)) return 0;
    t.stalled = true;
    return 1;  // aborts the transfer
  }
};

Http::Http() {
  initCurlOnce();
  multi_ = curl_multi_init();
}

Http::~Http() {
  // The easy handles must leave the multi handle before it is cleaned up, and destroying the
  // Transfers does that. Left to the member's own destructor, it would happen too late.
  transfers_.clear();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpRequestId Http::send(HttpRequest request, HttpCallback done) {
  HttpRequestId id = nextId_++;
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->request = std::move(request);
  t->done = std::move(done);
  Transfer& x = *t;
  // Stored before the checks, so that poll() finds an entry for a refused request as well. The map
  // holds a pointer, so x and the address given to curl stay valid while other requests come and
  // go.
  transfers_[id] = std::move(t);
  const HttpRequest& r = x.request;

  // Anything refused before I/O still answers at the next poll, like any other failure.
  auto refuse = [&](const std::string& why) {
    x.response.error = why;
    finished_.push_back(id);
    return id;
  };
  UrlParts url = parseUrl(r.url);
  x.where = url.ok ? url.where : "(bad address)";
  if (!url.ok) return refuse("bad address");
  if (!url.httpOrHttps) return refuse("only http and https are spoken");
  for (const auto& h : r.headers)
    if (!validHeader(h)) return refuse("bad header");

  CURL* e = curl_easy_init();
  if (!e || !multi_) {
    if (e) curl_easy_cleanup(e);
    return refuse("cannot start a transfer");
  }
  // From here the Transfer owns the handle, and a later refusal needs no clean-up of its own.
  x.easy = e;
  // This is the way back from a curl message to its Transfer in collectFinished().
  curl_easy_setopt(e, CURLOPT_PRIVATE, &x);
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // What started over TLS stays over TLS.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, url.https ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, HttpRequest::kMaxRedirects);
  // Keeps curl from using signals for its time-outs, which would affect the whole process.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // To curl 0 means its own long default here, and no limit at all for the total below, so zero
  // and negative values become 1 ms.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs > 0 ? r.connectTimeoutMs : 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs > 0 ? r.totalTimeoutMs : 1L);
  if (r.stallTimeoutMs > 0) {
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &x);
  }
  // This can stop a transfer as soon as the server announces too large a body; onData counts the
  // bytes that really arrive, which covers an answer without a stated length.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxAnswerBytes));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 requires the certificate to name the host; checking the chain alone would accept a valid
  // certificate issued for another one.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // CAINFO replaces the default bundle file; the system's certificate folder (CAPATH)
  // stays, so the extra authority is trusted besides the system's.
  if (!extraCaFile_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, extraCaFile_.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &x);

  bool callerSetExpect = false;
  for (const auto& h : r.headers) {
    callerSetExpect |= equalsIgnoringCase(h.name, "Expect");
    // "Name;" is curl's way to send a header with an empty value.
    std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    x.headerList = curl_slist_append(x.headerList, line.c_str());
  }
  // No "Expect: 100-continue" round trip before a body.
  if (r.method == HttpMethod::Post && !callerSetExpect) x.headerList = curl_slist_append(x.headerList, "Expect:");
  if (x.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, x.headerList);

  if (r.method == HttpMethod::Post && !r.parts.empty()) {
    x.mime = curl_mime_init(e);
    for (const auto& p : r.parts) {
      curl_mimepart* part = curl_mime_addpart(x.mime);
      curl_mime_name(part, p.name.c_str());
      // The size is passed along, so a part may contain zero bytes.
      curl_mime_data(part, p.data.data(), p.data.size());
      if (!p.fileName.empty()) curl_mime_filename(part, p.fileName.c_str());
      if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
    }
    curl_easy_setopt(e, CURLOPT_MIMEPOST, x.mime);
  } else if (r.method == HttpMethod::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // curl keeps this pointer and does not copy the body, so it must point into the request held
    // by the Transfer. The size below lets the body contain zero bytes or be empty.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }

  if (!r.downloadTo.empty()) {
    // The temporary lies in the target's folder, so the later rename stays within one file system
    // and replaces the target in one step. mkstemp writes the name it chose over the X's.
    std::string tmpl = r.downloadTo + kPartTail + std::string(kPartRandomLength, 'X');
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return refuse("cannot write the download");
    // Set before fdopen, so that the file is removed with the Transfer even when fdopen fails.
    x.tempPath = tmpl;
    x.file = fdopen(fd, "wb");
    if (!x.file) {
      close(fd);
      return refuse("cannot write the download");
    }
  }

  // Adding the handle comes last, once the options and the file are ready. `multi` is set only
  // after it succeeds, so detach() does not try to remove a handle that was never added.
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) return refuse("cannot start a transfer");
  x.multi = static_cast<CURLM*>(multi_);
  return id;
}

// Destroying the Transfer stops the transfer and removes its temporary file. If the id already
// waits in finished_, poll() finds no entry for it and skips it.
void Http::cancel(HttpRequestId id) { transfers_.erase(id); }

bool Http::pending(HttpRequestId id) const { return transfers_.count(id) != 0; }

std::size_t Http::pendingCount() const { return transfers_.size(); }

// Needs the easy handle still in place, as the status and the redirect address are read from it.
// networkError starts as true, so only a whole 2xx answer has to clear it.
void Http::finish(Transfer& t, int curlResult) {
  auto rc = static_cast<CURLcode>(curlResult);
  long code = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
  t.response.status = code;
  if (rc == CURLE_OK && code >= 200 && code < 300) {
    t.response.networkError = false;
  } else if (rc == CURLE_OK) {
    // A 302 that was not followed ends here with networkError set, error "HTTP 302" and the target
    // in redirectUrl; its body is kept.
    t.response.error = "HTTP " + std::to_string(code);
    char* location = nullptr;
    if (code >= 300 && code < 400 && curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
      t.response.redirectUrl = location;
  } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
    // Addresses are checked before any I/O, so here it is either a redirect to an
    // address this request may not go to, or an answer that is no HTTP at all.
    t.response.error = code >= 300 && code < 400 ? "redirected to an address not allowed" : "malformed answer";
    t.response.body.clear();
  } else {
    // The Transfer's own flags go first: when a callback aborts, curl reports only a general write
    // or abort error, which would hide the reason.
    t.response.error = t.tooLarge      ? "answer too large"
                       : t.writeFailed ? "cannot write the download"
                       : t.stalled     ? "stalled"
                                       : describe(rc);
    t.response.body.clear();  // a broken answer is no answer
  }
  if (t.tempPath.empty()) return;
  // The data goes to disk before the rename, so that a crash does not leave the target's name on a
  // file whose contents were never written. A 2xx answer without a body still produces an empty
  // file.
  bool flushed = std::fflush(t.file) == 0 && fsync(fileno(t.file)) == 0;
  if (!t.response.networkError && flushed && std::fclose(t.file) == 0) {
    t.file = nullptr;
    if (std::rename(t.tempPath.c_str(), t.request.downloadTo.c_str()) == 0) {
      t.tempPath.clear();
      return;
    }
  }
  // A good answer gets here only when its file could not be completed, and then becomes a failure.
  // An answer that had already failed keeps its own error.
  if (!t.response.networkError) {
    t.response.networkError = true;
    t.response.error = "cannot write the download";
  }
  t.dropTempFile();
}

void Http::collectFinished() {
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    // Copied out now, because the message does not survive the removal of its handle in detach().
    CURLcode rc = m->data.result;
    Transfer* t = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    if (!t) continue;
    finish(*t, rc);
    t->detach();
    // The Transfer stays in transfers_, so pending() remains true until poll() takes it out for
    // its callback.
    finished_.push_back(t->id);
  }
}

void Http::poll() {
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi) return;
  // Without waitForAnswers_ the body runs once. With it, the loop goes on until curl reports no
  // running transfer, sleeping at most 50 ms a turn and less when a socket becomes ready.
  for (;;) {
    int running = 0;
    curl_multi_perform(multi, &running);
    collectFinished();
    if (!waitForAnswers_ || running == 0) break;
    // Each transfer's own time-outs bound this wait.
    curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
  // Callbacks may send or cancel: what they send waits for a later poll.
  std::vector<HttpRequestId> ready;
  // The queue is emptied before any callback runs: a send() refused inside a callback appends to
  // finished_, which would disturb a loop over that same vector.
  ready.swap(finished_);
  for (HttpRequestId id : ready) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) continue;  // cancelled
    // Taken out of the map before the callback, so that inside it pending() is false for this id
    // and cancelling it does nothing, while the response lives on in t until the end of the turn.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    // A redirect handed back to its caller is an answer, not a failure to report.
    if (t->response.networkError && t->response.redirectUrl.empty())
      std::fprintf(stderr, "http: %s %s failed: %s\n", methodName(t->request.method), t->where.c_str(),
                   t->response.error.c_str());
    if (t->done) t->done(t->response);
  }
}

}  // namespace platform
