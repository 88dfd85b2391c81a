/*
 * Runs the network's sign-in, graph requests and dialogs, and reports each through a callback.
 * Sign-in and dialogs start a local listener, open a page in the browser and wait for its
 * redirect; sign-in then exchanges the returned code for a token. Each callback remembers the
 * generation it began in, and once reset() has moved on it ends without calling done. Outcomes
 * known at once, such as a listener that did not start, go through a zero-delay timer. The object
 * must outlive its pending callbacks, as their check reads its generation.
 */
#include "online/social_network.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "app/utils_server.h"
#include "online/reply_fields.h"
#include "platform/alerts.h"
#include "platform/engine.h"
#include "platform/loopback_redirect.h"
#include "platform/pkce.h"
#include "platform/timers.h"

namespace pellimar {

namespace {

using platform::Engine;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::RedirectOutcome;

// The network's own code for a token that is expired, revoked or unknown.
constexpr int kInvalidTokenCode = 190;
// The network's report that the player closed a dialog without sending it.
constexpr const char* kDialogCancelledCode = "4201";

std::string encoded(const std::string& text) { return *utils::url_encode(text); }

// A configured address may already carry a query; the new one is then joined with "&" instead of
// "?".
std::string withQuery(const std::string& address, const std::string& query) {
  return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

// Spaces and control bytes are refused because graphRequest puts a token into a header line, where
// a line break would end the header.
bool isTokenText(const std::string& t) {
  if (t.empty() || t.size() > SocialNetwork::kMaxTokenBytes) return false;
  for (char c : t)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

// The access token of a token answer; nothing when the answer is not one.
std::optional<std::string> tokenFrom(const HttpResponse& r) {
  if (r.networkError) return std::nullopt;
  // The HTTP status is not consulted: the answer counts by its access_token alone.
  auto j = reply::parseObject(r.body);
  if (!j) return std::nullopt;
  auto it = j->find("access_token");
  if (it == j->end() || !it->is_string() || !isTokenText(it->get<std::string>())) return std::nullopt;
  return it->get<std::string>();
}

// The redirect's query as the answer text; what proves the sign-in or the request is
// never part of it.
std::string answerText(const RedirectOutcome& o) {
  std::string text;
  for (const auto& [key, value] : o.query) {
    // Any key that contains "token" is dropped along with state and code. A query of state=x and
    // post_id=5 gives "post_id=5"; one with nothing but dropped keys gives an empty text, which
    // dialog() reports as cancelled.
    if (key == "state" || key == "code" || key.find("token") != std::string::npos) continue;
    if (!text.empty()) text += "&";
    text += key + "=" + value;
  }
  return text;
}

bool invalidTokenAnswer(const HttpResponse& r, const nlohmann::json& body) {
  // Status 401 is enough by itself, even when the body is no JSON. With any other status the body
  // must hold an error object whose code is the integer 190; the string "190" does not count.
  if (r.status == 401) return true;
  if (!body.is_object()) return false;
  auto err = body.find("error");
  if (err == body.end() || !err->is_object()) return false;
  auto code = err->find("code");
  return code != err->end() && code->is_number_integer() && code->get<long long>() == kInvalidTokenCode;
}

}  // namespace

std::string encodedParams(const SocialParams& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += "&";
    out += encoded(key) + "=" + encoded(value);
  }
  return out;
}

// The generation is copied when the check is made and compared with the live one when it is
// called.
std::function<bool()> SocialNetwork::stillCurrent() const {
  return [this, g = generation_] { return generation_ == g; };
}

// Requests under way are not stopped here; their answers are ignored when they arrive.
void SocialNetwork::reset() { ++generation_; }

// The generation is checked when the timer fires, so a reset() between the call and the timer
// drops fn as well.
void SocialNetwork::later(std::function<void()> fn) {
  Engine::get().timers().performWithDelay(0, [current = stillCurrent(), fn = std::move(fn)] {
    if (current()) fn();
  });
}

void SocialNetwork::login(bool sessionStored, std::function<void(const LoginOutcome&)> done) {
  // A stored session succeeds without a browser visit, and the outcome holds no token because none
  // was fetched.
  if (sessionStored) {
    later([done] { done(LoginOutcome{true, std::nullopt}); });
    return;
  }
  auto failed = [this, done] { later([done] { done({}); }); };
  std::string state = platform::makeSignInState();
  std::string verifier = platform::makeCodeVerifier();
  // Without a state or a verifier the sign-in ends here, before a listener is started or a page
  // opened.
  if (state.empty() || verifier.empty()) return failed();
  auto current = stillCurrent();
  platform::RedirectRequest request;
  request.path = "/signed-in";
  request.state = state;
  request.timeoutMs = timeouts.browserMs;
  // The listener's callback knows its own address; keep it for the exchange.
  auto redirectUri = std::make_shared<std::string>();
  *redirectUri = Engine::get().loopbackRedirect().begin(
      request, [this, current, done, verifier, redirectUri](const RedirectOutcome& o) {
        if (!current()) return;
        auto code = o.ok() ? o.query.find("code") : o.query.end();
        // An "error" in the query fails the sign-in even if a code came with it. The iterator is
        // compared with end() before it is read.
        if (!o.ok() || code == o.query.end() || code->second.empty() || o.query.count("error")) {
          done({});
          return;
        }
        // By the OAuth rules the exchange must repeat the redirect address used for the sign-in
        // page, and the verifier must match the challenge sent there; that is why both are carried
        // into this callback.
        exchangeCode(code->second, verifier, *redirectUri, done);
      });
  // An empty address means the listener did not start; the browser stays closed, as its redirect
  // would have nowhere to arrive.
  if (redirectUri->empty()) return failed();
  // Built only after begin(), whose address is part of the query. The browser sees just the hash
  // of the verifier; the verifier itself is first sent in the exchange.
  std::string query = "client_id=" + settings_.appId + "&redirect_uri=" + encoded(*redirectUri) + "&state=" + state +
                      "&response_type=code&scope=" + kPermission + "&code_challenge=" +
                      platform::codeChallengeS256(verifier) + "&code_challenge_method=S256";
  platform::openURL(withQuery(settings_.signInAddress, query));
}

void SocialNetwork::exchangeCode(const std::string& code, const std::string& verifier, const std::string& redirectUri,
                                 const std::function<void(const LoginOutcome&)>& done) {
  std::string body = "grant_type=authorization_code&client_id=" + settings_.appId + "&redirect_uri=" +
                     encoded(redirectUri) + "&code=" + encoded(code) + "&code_verifier=" + encoded(verifier);
  HttpRequest r = HttpRequest::formPost(settings_.tokenAddress, body);
  r.connectTimeoutMs = timeouts.connectMs;
  r.totalTimeoutMs = timeouts.requestMs;
  Engine::get().http().send(std::move(r), [current = stillCurrent(), done](const HttpResponse& answer) {
    if (!current()) return;
    auto token = tokenFrom(answer);
    if (!token) std::fprintf(stderr, "FB sign-in: the token exchange failed (%s)\n", answer.error.c_str());
    // Success and token always agree here: either a checked token with true, or no token with
    // false.
    done(LoginOutcome{token.has_value(), token});
  });
}

void SocialNetwork::graphRequest(const std::string& token, const std::string& path, platform::HttpMethod method,
                                 const SocialParams& params, const std::optional<GraphFile>& file,
                                 std::function<void(const GraphAnswer&)> done) {
  std::string url = settings_.graphAddress + "/" + path;
  HttpRequest r;
  // For a GET the parameters go into the address, and an empty list adds no stray "?". Any other
  // method is sent as a POST: multipart when there is a file, a plain form otherwise.
  if (method == platform::HttpMethod::Get) {
    r = HttpRequest::get(params.empty() ? url : withQuery(url, encodedParams(params)));
  } else if (file) {
    std::vector<platform::MultipartPart> parts;
    // The parameters become parts with an empty file name and content type; the file itself comes
    // last.
    for (const auto& [key, value] : params) parts.push_back(platform::MultipartPart{key, value, "", ""});
    parts.push_back(platform::MultipartPart{file->field, file->bytes, file->fileName, file->contentType});
    r = HttpRequest::multipartPost(url, std::move(parts));
  } else {
    r = HttpRequest::formPost(url, encodedParams(params));
  }
  // The token travels in a header and so stays out of the address.
  r.header("Authorization", "Bearer " + token);
  r.connectTimeoutMs = timeouts.connectMs;
  r.totalTimeoutMs = file ? timeouts.uploadMs : timeouts.requestMs;
  Engine::get().http().send(std::move(r), [current = stillCurrent(), done](const HttpResponse& answer) {
    if (!current()) return;
    // A body that is no JSON object becomes null, which is not an error in itself: a body of
    // "true" still reaches the caller through text.
    auto body = reply::parseObject(answer.body).value_or(nlohmann::json());
    GraphAnswer a;
    a.text = answer.body;
    a.error = answer.networkError || (body.is_object() && body.contains("error"));
    // Worked out apart from error: a 401 whose body has no "error" sets this flag while error can
    // stay false.
    a.tokenRefused = invalidTokenAnswer(answer, body);
    if (a.error) std::fprintf(stderr, "FB graph request failed (%s)\n", answer.error.c_str());
    done(a);
  });
}

void SocialNetwork::dialog(const std::string& method, const SocialParams& params,
                           std::function<void(const std::string&)> done) {
  std::string state = platform::makeSignInState();
  // Failures before the browser opens are reported with the same word as a closed dialog, so the
  // caller has one case to handle.
  if (state.empty()) {
    later([done] { done("cancelled"); });
    return;
  }
  platform::RedirectRequest request;
  request.path = "/dialog-done";
  request.state = state;
  request.timeoutMs = timeouts.browserMs;
  std::string back = Engine::get().loopbackRedirect().begin(request, [current = stillCurrent(), done](const RedirectOutcome& o) {
    if (!current()) return;
    auto code = o.query.find("error_code");
    // The cancel code is compared as text, since query values are strings.
    bool closed = code != o.query.end() && code->second == kDialogCancelledCode;
    std::string text = o.ok() && !closed ? answerText(o) : "";
    // A failed redirect, a closed dialog and an answer with nothing left to show all end as
    // "cancelled", so done never gets an empty text.
    done(text.empty() ? "cancelled" : text);
  });
  if (back.empty()) {
    later([done] { done("cancelled"); });
    return;
  }
  // The state is the one given to the listener above, so that the redirect can be matched to this
  // dialog.
  std::string query = "app_id=" + settings_.appId + "&redirect_uri=" + encoded(back) + "&state=" + state;
  if (!params.empty()) query += "&" + encodedParams(params);
  platform::openURL(withQuery(settings_.dialogAddress + "/" + method, query));
}

}  // namespace pellimar
