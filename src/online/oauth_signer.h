#pragma once
// Signs requests to the microblog service with OAuth 1.0 (RFC 5849) and HMAC-SHA1. It
// only works out the Authorization header; sending the request is the caller's.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellimar {

using OAuthParameters = std::vector<std::pair<std::string, std::string>>;

// The protocol's own percent-encoding: every byte but A-Z a-z 0-9 - . _ ~ becomes %XX
// (upper-case hex); a blank is "%20", never "+".
std::string oauthPercentEncode(std::string_view text);

struct OAuthRequest {
  std::string method;        // "POST", "GET"
  std::string url;           // its query, when it has one, is signed too
  OAuthParameters form;      // the parameters of a form-encoded body, not encoded
  OAuthParameters protocol;  // further oauth_* parameters (oauth_callback, oauth_verifier)
};

struct OAuthCredentials {
  std::string consumerKey, consumerSecret;
  std::string token, tokenSecret;  // empty while asking for a request token
};

struct OAuthSources {
  std::function<std::string()> nonce;
  std::function<std::int64_t()> timestamp;  // seconds since the epoch
};
// A fresh random nonce each time and the system's real clock.
OAuthSources systemOAuthSources();

// The signature base string: method, normalised address and sorted encoded parameters
// (those of the query, the form body and oauth_*) joined by "&".
std::string oauthBaseString(std::string_view method, std::string_view url, const OAuthParameters& parameters);

class OAuthSigner {
 public:
  explicit OAuthSigner(OAuthSources sources = systemOAuthSources());
  // The value of the Authorization header: "OAuth " and the signed oauth_* parameters.
  std::string authorization(const OAuthRequest& request, const OAuthCredentials& credentials) const;

 private:
  OAuthSources sources_;
};

}  // namespace pellimar
