#pragma once
// The connection to the social network: sign-in in the system browser, graph requests
// and the feed and app-request dialogs. Each call has its own callback, run between
// frames and never inside the call.
//
// - Sign-in: the authorisation page opens in the browser with the app id, the
//   permission, a fresh `state` and a PKCE challenge; the code comes back on the
//   engine's loopback listener and is exchanged at the token address (with the
//   verifier) for the token. A refusal, the time-out or a failed exchange is a failed
//   login; a redirect with another `state` is turned away and the sign-in waits on. With a session already stored the login succeeds at
//   once without the browser.
// - Graph requests go to the graph address with the token in the Authorization header,
//   never in an address; every parameter is percent-encoded.
// - A dialog opens in the browser like the sign-in; the query of its redirect is the
//   answer text (without `state`, codes or tokens). No answer, and the network's report
//   that the player closed the dialog, is "cancelled".
// - reset() forgets everything in flight: no callback of an earlier call runs after it.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/social_settings.h"
#include "platform/http.h"

namespace pellimar {

using SocialParams = std::vector<std::pair<std::string, std::string>>;

struct SocialTimeouts {
  long connectMs = platform::HttpRequest::kDefaultConnectTimeoutMs;
  long requestMs = platform::HttpRequest::kDefaultTotalTimeoutMs;
  // A photo over a slow line: long in all, but a stalled one fails at the usual stall bound.
  long uploadMs = 90000;
  double browserMs = 5 * 60 * 1000;  // a sign-in or dialog page left open, on the game clock
};

struct LoginOutcome {
  bool succeeded = false;
  std::optional<std::string> token;  // a new token; none when a stored session was used
};

struct GraphAnswer {
  bool error = true;
  std::string text;           // the answer's body
  bool tokenRefused = false;  // HTTP 401 or the network's invalid-token error
};

struct GraphFile {
  std::string field, bytes, fileName, contentType;
};

class SocialNetwork {
 public:
  static constexpr const char* kPermission = "publish_actions";
  static constexpr std::size_t kMaxTokenBytes = 4096;

  void configure(SocialSettings settings) { settings_ = std::move(settings); }
  const SocialSettings& settings() const { return settings_; }
  SocialTimeouts timeouts;

  void login(bool sessionStored, std::function<void(const LoginOutcome&)> done);
  void graphRequest(const std::string& token, const std::string& path, platform::HttpMethod method,
                    const SocialParams& params, const std::optional<GraphFile>& file,
                    std::function<void(const GraphAnswer&)> done);
  void dialog(const std::string& method, const SocialParams& params, std::function<void(const std::string&)> done);
  void reset();

 private:
  void exchangeCode(const std::string& code, const std::string& verifier, const std::string& redirectUri,
                    const std::function<void(const LoginOutcome&)>& done);
  // Runs fn at a later frame unless reset() came first.
  void later(std::function<void()> fn);
  std::function<bool()> stillCurrent() const;

  SocialSettings settings_;
  unsigned generation_ = 0;
};

// Pairs as a query or form body: "key=value&..." with each value form-encoded.
std::string encodedParams(const SocialParams& params);

}  // namespace pellimar
