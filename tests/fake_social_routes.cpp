/*
 * Plays the provider's side of an OAuth sign-in with PKCE, along with a few Graph and dialog
 * paths. A good authorize request leaves a grant under a new code and redirects to the game's
 * listener; the exchange uses up that grant and gives out a token, which the Graph paths then
 * demand. Tests steer the outcomes through setters, and since requests arrive on the server's
 * threads, the settings, grants and tokens are guarded by one mutex.
 */
#include "fake_social_routes.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>

namespace pellimar_test {

namespace {

// Keeps the unreserved characters and writes other bytes as % and two hex digits, so "x/y+z"
// becomes "x%2Fy%2Bz". Reading bytes as unsigned keeps those above 127 to two digits, which is all
// the buffer has room for.
std::string percentEncoded(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", c);
      out += b;
    }
  }
  return out;
}

// The PKCE S256 transform: SHA-256, then base64url without padding. The 32 digest bytes are 256
// bits, giving 42 characters of 6 bits with 4 bits left over, which are shifted up by 2 to make
// the 43rd.
std::string s256(const std::string& verifier) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(verifier.data(), verifier.size(), digest, &len, EVP_sha256(), nullptr);
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (unsigned i = 0; i < len; ++i) {
    // Old bits may fall off the top of the word: only the lowest count bits, at most 12, are still
    // to be written.
    bits = bits << 8 | digest[i];
    count += 8;
    while (count >= 6) out += alphabet[(bits >> (count -= 6)) & 63];
  }
  if (count > 0) out += alphabet[(bits << (6 - count)) & 63];
  return out;
}

// Back to the game's listener with the answer's pairs.
FakeAnswer backTo(const std::string& redirectUri, const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string location = redirectUri;
  for (const auto& [k, v] : pairs) {
    location += location.find('?') == std::string::npos ? "?" : "&";
    location += k + "=" + percentEncoded(v);
  }
  return FakeAnswer::redirect(location);
}

// Ends a flow in the browser without a redirect, so the game's listener hears nothing.
FakeAnswer page(const std::string& title) {
  FakeAnswer a = FakeAnswer::text("<html><body><h1>" + title + "</h1></body></html>");
  a.contentType = "text/html";
  return a;
}

bool toListener(const std::string& uri) { return uri.rfind("http://127.0.0.1:", 0) == 0; }

const char* kInvalidToken = R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190}})";

}  // namespace

FakeSocialNetwork::FakeSocialNetwork(FakeServer& server) {
  // The id is quoted because it is above the signed 64-bit maximum and would lose digits as a
  // double.
  profileBody_ = std::string(R"({"id":")") + kUserId + R"(","name":"Ada Lovelace","first_name":")" + kFirstName +
                 R"(","last_name":"Lovelace","username":"ada.lovelace","locale":"en_GB","gender":"female"})";
  server.route("GET", "/oauth/authorize", [this](const RecordedRequest& r) { return authorize(r); });
  server.route("POST", "/oauth/access_token", [this](const RecordedRequest& r) { return exchange(r); });
  server.route("GET", "/me", [this](const RecordedRequest& r) {
    // This check comes before the lock because authorised() takes the same mutex, which cannot be
    // locked twice by one thread.
    if (!authorised(r)) return FakeAnswer::json(kInvalidToken, 401);
    std::lock_guard<std::mutex> lock(mutex_);
    return FakeAnswer::json(profileBody_, profileStatus_);
  });
  for (const char* path : {"/me/photos", "/me/feed"}) {
    server.route("POST", path, [this](const RecordedRequest& r) {
      if (!authorised(r)) return FakeAnswer::json(kInvalidToken, 401);
      return FakeAnswer::json(std::string(R"({"id":"9001","post_id":")") + kUserId + R"(_9001"})");
    });
  }
  server.route("GET", "/dialog/feed", [this](const RecordedRequest& r) { return dialog(r, "feed"); });
  server.route("GET", "/dialog/apprequests", [this](const RecordedRequest& r) { return dialog(r, "apprequests"); });
}

void FakeSocialNetwork::setSignIn(SignIn s) {
  std::lock_guard<std::mutex> lock(mutex_);
  signIn_ = s;
}

void FakeSocialNetwork::setDialog(Dialog d) {
  std::lock_guard<std::mutex> lock(mutex_);
  dialog_ = d;
}

void FakeSocialNetwork::setProfileAnswer(std::string body, int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  profileBody_ = std::move(body);
  profileStatus_ = status;
}

std::set<std::string> FakeSocialNetwork::tokens() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tokens_;
}

// Grants stay, so a code not yet exchanged can still bring a new token.
void FakeSocialNetwork::revokeTokens() {
  std::lock_guard<std::mutex> lock(mutex_);
  tokens_.clear();
}

bool FakeSocialNetwork::authorised(const RecordedRequest& r) const {
  const std::string h = r.header("Authorization"), head = "Bearer ";
  std::lock_guard<std::mutex> lock(mutex_);
  return h.rfind(head, 0) == 0 && tokens_.count(h.substr(head.size()));
}

// A malformed request gets a page, not a redirect, and creates no grant.
FakeAnswer FakeSocialNetwork::authorize(const RecordedRequest& r) {
  const std::string uri = r.param("redirect_uri"), state = r.param("state");
  if (!toListener(uri) || r.param("response_type") != "code" || r.param("code_challenge_method") != "S256" ||
      r.param("code_challenge").empty())
    return page("Bad sign-in request");
  std::lock_guard<std::mutex> lock(mutex_);
  if (signIn_ == SignIn::Refuse)
    return backTo(uri, {{"error", "access_denied"}, {"error_reason", "user_denied"}, {"state", state}});
  // Codes and tokens draw on one counter, so a first sign-in gives "code1" and then
  // "EAAtok2x/y+z".
  std::string code = "code" + std::to_string(++issued_);
  grants_[code] = {r.param("code_challenge"), uri, r.param("client_id")};
  // Even with the wrong state the code is real and its grant exists; a state of "abc" comes back
  // as "not-abc".
  return backTo(uri, {{"code", code}, {"state", signIn_ == SignIn::WrongState ? "not-" + state : state}});
}

FakeAnswer FakeSocialNetwork::exchange(const RecordedRequest& r) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = grants_.find(r.param("code"));
  // The verifier must hash to the stored challenge, and the redirect address and client must be
  // those of the authorize request.
  bool good = it != grants_.end() && r.param("grant_type") == "authorization_code" &&
              s256(r.param("code_verifier")) == it->second.challenge && r.param("redirect_uri") == it->second.redirectUri &&
              r.param("client_id") == it->second.clientId;
  // The grant goes whether or not the exchange succeeded, so a failed try also uses up the code.
  // It must follow the checks, which read through the iterator.
  if (it != grants_.end()) grants_.erase(it);
  if (!good) return FakeAnswer::json(R"({"error":{"message":"Invalid verification code","code":100}})", 400);
  // The slash and plus show up missing escaping: an unescaped plus in form data decodes to a
  // space.
  std::string token = "EAAtok" + std::to_string(++issued_) + "x/y+z";
  tokens_.insert(token);
  return FakeAnswer::json(R"({"access_token":")" + token + R"(","token_type":"bearer","expires_in":5183944})");
}

FakeAnswer FakeSocialNetwork::dialog(const RecordedRequest& r, const std::string& method) {
  const std::string uri = r.param("redirect_uri"), state = r.param("state");
  if (!toListener(uri)) return page("Bad dialog request");
  std::lock_guard<std::mutex> lock(mutex_);
  switch (dialog_) {
    case Dialog::Send:
      // A feed dialog answers with a post id, while the other method returns a request id and
      // repeats the recipients it was given.
      if (method == "feed") return backTo(uri, {{"post_id", std::string(kUserId) + "_7001"}, {"state", state}});
      return backTo(uri, {{"request", "8001"}, {"to", r.param("to")}, {"state", state}});
    case Dialog::Close:
      return backTo(uri, {{"error_code", "4201"}, {"error_message", "User canceled the Dialog flow"}, {"state", state}});
    case Dialog::PageLoadCancelled:
      return backTo(uri, {{"error_domain", "NSURLErrorDomain"}, {"error_code", "-999"}, {"state", state}});
    case Dialog::NoAnswer: break;
  }
  return page("Share with your friends");
}

}  // namespace pellimar_test
