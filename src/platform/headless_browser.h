#pragma once
// A development aid for scripted headless runs, off unless turned on: openURL hands it
// the address it would show in the browser, and it plays a browser that approves at
// once. It GETs http(s) addresses through the engine's Http (TLS verified as always),
// follows redirects itself (at most kMaxHops), and when a redirect leads to the waiting
// sign-in listener (http://127.0.0.1:<port>/...) it sends that GET to the listener over
// a plain socket, so the listener, polled in the same frame loop, takes it as from a
// browser. Anything else (a page, an error, another scheme) ends the visit.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

class Http;
class LoopbackRedirect;

class HeadlessBrowser {
 public:
  static constexpr int kMaxHops = 5;
  static constexpr std::size_t kMaxAnswerBytes = 16 * 1024;

  HeadlessBrowser(Http& http, LoopbackRedirect& listener) : http_(http), listener_(listener) {}
  ~HeadlessBrowser();
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // Starts visiting url; nothing when the aid is off or the address is not http(s).
  void visit(const std::string& url);
  // Moves the deliveries to the listener on, without waiting.
  void poll();

 private:
  struct Delivery {
    int fd = -1;
    std::string request;
    std::size_t sent = 0;
    std::size_t received = 0;
    long pollsLeft = 0;
  };
  void follow(const std::string& url, int hopsLeft);
  // True when url is the waiting listener's; then it is on its way there.
  bool deliverToListener(const std::string& url);

  Http& http_;
  LoopbackRedirect& listener_;
  bool enabled_ = false;
  std::vector<Delivery> deliveries_;
};

}  // namespace platform
