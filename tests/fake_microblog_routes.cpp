/*
 * Plays the server side of an OAuth 1.0a sign-in and of two signed calls, working out the expected
 * HMAC-SHA1 signature itself. A request token is given for the consumer's signature, the authorise
 * page attaches a verifier to it, and the access-token step trades both for an access token, which
 * then signs statuses and follows. State keeps the tokens, the used nonces and the logs. Its
 * request handlers and the FakeMicroblog accessors lock its one mutex, while verify and refuse
 * rely on the caller holding it.
 */
#include "fake_microblog_routes.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <utility>

namespace pellimar_test {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Malformed escapes are kept as they are: "%41" becomes "A", but "%4" stays "%4". plusIsBlank is
// for form data, where "a+b" means "a b"; in the Authorization header a plus is a plain character.
std::string decode(const std::string& s, bool plusIsBlank) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+' && plusIsBlank) {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// RFC 3986 unreserved characters stay, every other byte is %XX.
std::string encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative char shifted right would index outside hex. The digits
  // are upper case because the signature is compared exactly, so byte 0xC3 has to come out as
  // "%C3".
  for (unsigned char c : s) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Splits before decoding, so an escaped & or = inside a value stays data. Repeated names are kept,
// as the signature covers them too. "a=1&&b" gives (a, 1) and (b, empty).
Pairs formPairs(const std::string& text) {
  Pairs out;
  size_t at = 0;
  // After the last piece, at becomes size + 1, which ends the loop; an empty text takes one round
  // and adds nothing.
  while (at <= text.size()) {
    size_t amp = text.find('&', at);
    if (amp == std::string::npos) amp = text.size();
    std::string piece = text.substr(at, amp - at);
    if (!piece.empty()) {
      size_t eq = piece.find('=');
      out.emplace_back(decode(piece.substr(0, eq), true), eq == std::string::npos ? "" : decode(piece.substr(eq + 1), true));
    }
    at = amp + 1;
  }
  return out;
}

// `OAuth a="1", b="2"` into its decoded pairs; false when it is not of that shape.
bool authorizationPairs(const std::string& header, std::map<std::string, std::string>& out) {
  const std::string head = "OAuth ";
  if (header.compare(0, head.size(), head) != 0) return false;
  size_t at = head.size();
  while (at < header.size()) {
    while (at < header.size() && (header[at] == ' ' || header[at] == ',')) ++at;
    if (at >= header.size()) break;
    // Names and values are cut at the literal =" and the closing quote, then decoded, so an
    // escaped quote (%22) cannot end a value early. Of a repeated name the last value stays.
    size_t eq = header.find("=\"", at);
    if (eq == std::string::npos) return false;
    size_t close = header.find('"', eq + 2);
    if (close == std::string::npos) return false;
    out[decode(header.substr(at, eq - at), false)] = decode(header.substr(eq + 2, close - eq - 2), false);
    at = close + 1;
  }
  return true;
}

std::string hmacSha1(const std::string& key, const std::string& text) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
       text.size(), mac, &n);
  // SHA-1 gives 20 bytes, hence 4 * ((20 + 2) / 3) = 28 characters. EVP_EncodeBlock also writes a
  // NUL after them, which falls on the string's own terminator.
  std::string b64(4 * ((n + 2) / 3), '\0');
  int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), mac, static_cast<int>(n));
  b64.resize(static_cast<size_t>(std::max(len, 0)));
  return b64;
}

// Letters and digits need no escaping, which is why tokens and secrets are put into bodies and
// redirects as they are. The callers hold the State mutex, which also protects rng.
std::string randomText(std::mt19937& rng, size_t n) {
  static const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<int> pick(0, 61);
  std::string s;
  for (size_t i = 0; i < n; ++i) s += chars[pick(rng)];
  return s;
}

// why is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
FakeAnswer unauthorized(const char* why) {
  return FakeAnswer::json(std::string(R"({"errors":[{"code":32,"message":")") + why + "\"}]}", 401);
}

FakeAnswer form(const std::string& body) {
  FakeAnswer a = FakeAnswer::text(body);
  a.contentType = "application/x-www-form-urlencoded";
  return a;
}

}  // namespace

// Shared by the route handlers and the FakeMicroblog object. The mutex is not recursive, so a
// handler that has locked it calls verify and refuse but no other handler.
struct FakeMicroblog::State {
  FakeMicroblogOptions options;
  FakeServer* server = nullptr;
  mutable std::mutex mutex;
  std::mt19937 rng{std::random_device{}()};
  struct RequestToken {
    std::string secret, callback, verifier;
  };
  std::map<std::string, RequestToken> requestTokens;  // given out, not yet exchanged
  std::map<std::string, std::string> accessTokens;    // token -> secret
  std::set<std::string> nonces;
  // callbacks and requestTokenLog grow together, one entry per request token given out; signedCall
  // appends to statuses or follows.
  std::vector<std::string> callbacks, statuses, follows, requestTokenLog, accessTokenLog;
  std::size_t refused = 0;

  // The request's oauth_* pairs when its signature holds for tokenSecret (looked up by
  // the token it names); false otherwise. Called with the mutex held.
  bool verify(const RecordedRequest& r, std::map<std::string, std::string>& oauth,
              const std::function<const std::string*(const std::string& token)>& secretOf) {
    oauth.clear();
    if (!authorizationPairs(r.header("Authorization"), oauth)) return false;
    if (oauth["oauth_consumer_key"] != options.consumerKey || oauth["oauth_signature_method"] != "HMAC-SHA1") return false;
    // count() comes before [] because [] would add an empty oauth_version, which would then join
    // the signed parameters and spoil a good signature.
    if (oauth.count("oauth_version") && oauth["oauth_version"] != "1.0") return false;
    const std::string nonce = oauth["oauth_nonce"], timestamp = oauth["oauth_timestamp"];
    // The timestamp must be digits but is not compared with a clock; it serves as part of the
    // nonce key below.
    if (nonce.empty() || timestamp.empty() || timestamp.find_first_not_of("0123456789") != std::string::npos) return false;
    std::string tokenSecret;
    // Without a token the secret stays empty and the signing key ends in "&", as OAuth 1.0a has it
    // for the request-token step.
    if (oauth.count("oauth_token")) {
      const std::string* s = secretOf(oauth["oauth_token"]);
      if (!s) return false;
      tokenSecret = *s;
    }
    Pairs params = formPairs(r.query);
    // Body fields are signed only when they are form data. find() also accepts a type followed by
    // a charset.
    if (r.header("Content-Type").find("application/x-www-form-urlencoded") != std::string::npos) {
      Pairs body = formPairs(r.body);
      params.insert(params.end(), body.begin(), body.end());
    }
    for (const auto& [k, v] : oauth)
      if (k != "oauth_signature" && k != "realm") params.emplace_back(k, v);
    // Encoding comes before sorting, as OAuth 1.0a orders the encoded bytes, by name and then by
    // value. Parameters b=2, a=3, a=1 become "a=1&a=3&b=2", which enters the base string encoded
    // once more as "a%3D1%26a%3D3%26b%3D2".
    Pairs encoded;
    for (const auto& [k, v] : params) encoded.emplace_back(encode(k), encode(v));
    std::sort(encoded.begin(), encoded.end());
    std::string normalised;
    for (const auto& [k, v] : encoded) normalised += (normalised.empty() ? "" : "&") + k + "=" + v;
    // The client must have signed exactly the address that server->url() yields; a different
    // spelling of the host gives a different base string and a 401.
    std::string base = r.method + "&" + encode(server->url(r.path)) + "&" + encode(normalised);
    // The nonce is recorded after this check, so a wrongly signed request does not use it up. It
    // is kept with its timestamp, and the same nonce under another timestamp counts as new.
    if (hmacSha1(encode(options.consumerSecret) + "&" + encode(tokenSecret), base) != oauth["oauth_signature"])
      return false;
    // A nonce serves once: a replayed request is refused.
    return nonces.insert(timestamp + ":" + nonce).second;
  }

  FakeAnswer requestToken(const RecordedRequest& r) {
    std::lock_guard<std::mutex> lock(mutex);
    std::map<std::string, std::string> oauth;
    // No token exists at this step: the lookup knows none, so a request that names one is refused.
    if (!verify(r, oauth, [](const std::string&) { return nullptr; }) || oauth.count("oauth_token"))
      return refuse("bad signature");
    const std::string callback = oauth["oauth_callback"];
    if (callback.empty()) return refuse("no callback");
    std::string token = randomText(rng, 27), secret = randomText(rng, 32);
    // The empty verifier marks a token the player has not approved yet; accessToken refuses it in
    // that state.
    requestTokens[token] = {secret, callback, ""};
    callbacks.push_back(callback);
    requestTokenLog.push_back(token);
    return form("oauth_token=" + token + "&oauth_token_secret=" + secret + "&oauth_callback_confirmed=true");
  }

  FakeAnswer authorise(const RecordedRequest& r) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::string token = r.param("oauth_token");
    auto it = requestTokens.find(token);
    if (it == requestTokens.end()) return FakeAnswer::text("This sign-in has expired.", 400);
    // The callback may carry a query of its own, in which case the answer is appended with "&"
    // instead of "?".
    std::string back = it->second.callback + (it->second.callback.find('?') == std::string::npos ? "?" : "&");
    if (!options.approve) {
      // Declining ends the sign-in: with the token gone, it can be neither approved later nor
      // exchanged.
      requestTokens.erase(it);
      return FakeAnswer::redirect(back + "denied=" + token);
    }
    // Opening the page again replaces the verifier, so the one from the last redirect counts.
    it->second.verifier = randomText(rng, 32);
    return FakeAnswer::redirect(back + "oauth_token=" + token + "&oauth_verifier=" + it->second.verifier);
  }

  FakeAnswer accessToken(const RecordedRequest& r) {
    std::lock_guard<std::mutex> lock(mutex);
    std::map<std::string, std::string> oauth;
    bool signedRight = verify(r, oauth, [this](const std::string& t) {
      auto it = requestTokens.find(t);
      return it == requestTokens.end() ? nullptr : &it->second.secret;
    });
    // Also catches a request signed without a token, which verify accepts: its empty name matches
    // no entry.
    auto it = requestTokens.find(oauth["oauth_token"]);
    if (!signedRight || it == requestTokens.end()) return refuse("bad signature");
    // The empty test matters: before approval the stored verifier is empty and would equal a
    // missing oauth_verifier. A refusal leaves the token in place for another try with a fresh
    // nonce.
    if (it->second.verifier.empty() || oauth["oauth_verifier"] != it->second.verifier) return refuse("bad verifier");
    requestTokens.erase(it);  // a request token serves one sign-in
    std::string token = "4242-" + randomText(rng, 40), secret = randomText(rng, 45);
    accessTokens[token] = secret;
    accessTokenLog.push_back(token);
    return form("oauth_token=" + token + "&oauth_token_secret=" + secret + "&user_id=4242&screen_name=player");
  }

  // Status and follow: signed with an access token the service gave out.
  FakeAnswer signedCall(const RecordedRequest& r, std::vector<std::string>& log, const char* field) {
    std::lock_guard<std::mutex> lock(mutex);
    std::map<std::string, std::string> oauth;
    // verify also accepts a signature made with the consumer secret alone, so the presence of a
    // token is checked separately.
    if (!verify(r, oauth, [this](const std::string& t) {
          auto it = accessTokens.find(t);
          return it == accessTokens.end() ? nullptr : &it->second;
        }) ||
        !oauth.count("oauth_token"))
      return refuse("bad signature");
    std::string value;
    // The last field of that name wins, and a missing one is logged as an empty string. The id in
    // the answer is the log's new length, so the first call gets 1.
    for (const auto& [k, v] : formPairs(r.body))
      if (k == field) value = v;
    log.push_back(value);
    return FakeAnswer::json(std::string(R"({"id":)") + std::to_string(log.size()) + "}");
  }

  FakeAnswer refuse(const char* why) {
    ++refused;
    return unauthorized(why);
  }
};

FakeMicroblog::FakeMicroblog(FakeServer& server, FakeMicroblogOptions options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  state_->server = &server;
  // The handlers share ownership of State, so they keep working if the FakeMicroblog goes before
  // the server. State holds the server by plain pointer and does not keep it alive.
  std::shared_ptr<State> s = state_;
  server.route("POST", std::string(kMicroblogPath) + "/oauth/request_token", [s](const RecordedRequest& r) { return s->requestToken(r); });
  server.route("GET", std::string(kMicroblogPath) + "/oauth/authorize", [s](const RecordedRequest& r) { return s->authorise(r); });
  server.route("POST", std::string(kMicroblogPath) + "/oauth/access_token", [s](const RecordedRequest& r) { return s->accessToken(r); });
  server.route("POST", std::string(kMicroblogPath) + "/1.1/statuses/update.json",
               [s](const RecordedRequest& r) { return s->signedCall(r, s->statuses, "status"); });
  server.route("POST", std::string(kMicroblogPath) + "/1.1/friendships/create.json",
               [s](const RecordedRequest& r) { return s->signedCall(r, s->follows, "screen_name"); });
}

// Takes effect at the next visit to the authorise page; a token approved earlier keeps its
// verifier.
void FakeMicroblog::setApprove(bool approve) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->options.approve = approve;
}

// Not entered in accessTokenLog, so accessTokens() does not list it. A known token gets the new
// secret.
void FakeMicroblog::addAccessToken(const std::string& token, const std::string& secret) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->accessTokens[token] = secret;
}

// The member pointer selects which log to read. The copy is made under the lock, so a test can go
// through it while requests still come in.
std::vector<std::string> FakeMicroblog::logged(std::vector<std::string> State::*log) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return (*state_).*log;
}

std::vector<std::string> FakeMicroblog::callbacks() const { return logged(&State::callbacks); }
std::vector<std::string> FakeMicroblog::statuses() const { return logged(&State::statuses); }
std::vector<std::string> FakeMicroblog::follows() const { return logged(&State::follows); }
std::vector<std::string> FakeMicroblog::requestTokens() const { return logged(&State::requestTokenLog); }
std::vector<std::string> FakeMicroblog::accessTokens() const { return logged(&State::accessTokenLog); }

std::size_t FakeMicroblog::refused() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->refused;
}

}  // namespace pellimar_test
