#include "online/microblog.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "online/microblog_record.h"
#include "online/microblog_settings.h"
#include "online/oauth_signer.h"
#include "online/response_to_table.h"
#include "platform/alerts.h"
#include "platform/credential_store.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/loopback_redirect.h"

namespace pellimar::Twitter {

const std::string twitter_screenname = "Pellimar";

namespace {

using platform::HttpResponse;

constexpr const char* kCallbackPath = "/microblog/signed-in";
// The token answers are a line of form text; a status answer is the posted status as JSON.
constexpr size_t kMaxTokenAnswer = 16 * 1024;
constexpr size_t kMaxPostAnswer = 64 * 1024;

// tweet() overwrites the waiting one whole, text and callbacks together. postStatus takes its own
// copy, so a later tweet can't redirect the outcome of a status already sent.
struct PendingPost {
  std::string text;
  microblog_callbacks callbacks;
};

// The normal path is None, RequestToken, Authorising, AccessToken and back to None. Every exit
// from a started sign-in goes through endSignIn, which also clears the values that belong to the
// step.
enum class SignIn { None, RequestToken, Authorising, AccessToken };

struct Module {
  MicroblogSettings settings;
  MicroblogRecord record;
  std::optional<MicroblogTokens> access;  // the working copies of the stored pair
  bool lookingUp = false;                 // the store has not said yet which pair it holds
  bool postWaits = false;                 // the pending post goes on when it has
  PendingPost pending;

  SignIn signIn = SignIn::None;
  // endSignIn compares it with the listener's current address to tell whether the open listener is
  // this sign-in's own.
  std::string callbackAddress;  // the listener's, while this sign-in holds it
  std::string request_token, twitter_request_token_secret;
  std::string authorisePage;
  // Zero stands for no request under way, here and in followRequest. A handler zeroes its id
  // first, so endSignIn won't cancel the very request whose answer is being handled.
  platform::HttpRequestId signInRequest = 0;
  platform::HttpRequestId followRequest = 0;
};

// The only lasting owner: the handlers hold weak pointers, so resetting this makes their later
// answers drop out.
std::shared_ptr<Module> g_module;
// Kept outside the Module, so values set by setTimeouts survive unload() and a later load().
Timeouts g_timeouts;

platform::Engine& engine() { return platform::Engine::get(); }

void run(const std::function<void()>& f) {
  if (f) f();
}

void failed(const PendingPost& post) { run(post.callbacks.twitterFailed); }

// Uses the signer's own encoding, so the body and the signed parameters agree: a status of "a b"
// becomes "status=a%20b", with no "+" for the space.
std::string formBody(const OAuthParameters& form) {
  std::string body;
  for (const auto& [k, v] : form) {
    if (!body.empty()) body += '&';
    body += oauthPercentEncode(k) + "=" + oauthPercentEncode(v);
  }
  return body;
}

using Answer = std::function<void(Module&, const HttpResponse&)>;

// A signed form POST; the answer reaches `done` only while this module is loaded.
platform::HttpRequestId signedPost(Module& m, const std::string& url, const OAuthParameters& form,
                                   const OAuthParameters& protocol, const MicroblogTokens& token, size_t maxAnswer,
                                   Answer done) {
  OAuthSources sources = systemOAuthSources();
  // Headless runs keep their own wall clock.
  sources.timestamp = [] { return static_cast<std::int64_t>(engine().wallClock()); };
  OAuthSigner signer(std::move(sources));
  // The request-token step passes an empty pair; the signer then leaves oauth_token out and signs
  // with the consumer secret alone.
  OAuthCredentials keys{m.settings.consumer_key, m.settings.consumer_secret, token.token, token.secret};
  auto request = platform::HttpRequest::formPost(url, formBody(form));
  // form goes into both the body and the signature, while protocol goes into this header and the
  // signature but not the body.
  request.header("Authorization", signer.authorization({"POST", url, form, protocol}, keys));
  request.connectTimeoutMs = g_timeouts.connectMs;
  request.totalTimeoutMs = g_timeouts.totalMs;
  request.maxAnswerBytes = maxAnswer;
  std::weak_ptr<Module> weak = g_module;
  return engine().http().send(std::move(request), [weak, done = std::move(done)](const HttpResponse& r) {
    // The locked pointer keeps the Module alive until done returns, even when a screen's callback
    // calls unload() in the middle.
    if (auto live = weak.lock()) done(*live, r);
  });
}

// Ends the sign-in under way and closes its listener (another client's stays open).
void endSignIn(Module& m) {
  // The state changes before anything is cancelled, so an outcome reported during the cancelling
  // would find None in onSignInRedirect and be ignored.
  m.signIn = SignIn::None;
  m.request_token.clear();
  m.twitter_request_token_secret.clear();
  m.authorisePage.clear();
  if (m.signInRequest) engine().http().cancel(m.signInRequest);
  m.signInRequest = 0;
  std::string ours = std::move(m.callbackAddress);
  m.callbackAddress.clear();
  auto& listener = engine().loopbackRedirect();
  // All three tests are needed: an address was held, the listener is still open, and it is open
  // for that same address.
  if (!ours.empty() && listener.waiting() && listener.redirectUri() == ours) listener.cancel();
}

void followWith(Module& m) {
  // Called after every successful post, so it has to be cheap to repeat: it sends nothing once the
  // follow is recorded or while one is still on its way.
  if (!m.access || m.record.following() || m.followRequest || !m.settings.complete()) return;
  m.followRequest = signedPost(m, m.settings.apiAddress + "/1.1/friendships/create.json",
                               {{"screen_name", twitter_screenname}, {"follow", "true"}}, {}, *m.access,
                               kMaxPostAnswer, [](Module& m, const HttpResponse& r) {
                                 m.followRequest = 0;
                                 // Only an accepted follow counts: another post tries again.
                                 if (!r.networkError) m.record.markFollowing();
                               });
}

void postStatus(Module& m, PendingPost post) {
  MicroblogTokens used = *m.access;
  signedPost(m, m.settings.apiAddress + "/1.1/statuses/update.json", {{"status", post.text}}, {}, used, kMaxPostAnswer,
             [post, used](Module& m, const HttpResponse& r) {
               if (!r.networkError) {
                 m.record.countTweet();
                 followWith(m);
                 run(post.callbacks.twitterSuccess);
                 return;
               }
               // The service no longer takes this sign-in: the next post signs in afresh.
               if (r.status == 401 && m.access && m.access->token == used.token) {
                 m.access.reset();
                 eraseMicroblogTokens(engine().credentials());
                 m.record.forgetPlainTokens();
               }
               failed(post);
             });
}

void onAccessToken(Module& m, const HttpResponse& r) {
  m.signInRequest = 0;
  if (m.signIn != SignIn::AccessToken) return;
  endSignIn(m);
  auto t = responseToTable(r.body);
  MicroblogTokens got{t["oauth_token"], t["oauth_token_secret"]};
  if (r.networkError || !validOAuthToken(got.token) || !validOAuthToken(got.secret)) {
    std::fprintf(stderr, "microblog: no access token (%s)\n", r.networkError ? r.error.c_str() : "malformed answer");
    failed(m.pending);
    return;
  }
  m.access = got;
  m.lookingUp = false;
  storeMicroblogTokens(engine().credentials(), got, [weak = std::weak_ptr<Module>(g_module)](bool kept) {
    if (!kept) std::fprintf(stderr, "microblog: the credential store refused the sign-in; it lasts for this run\n");
    else if (auto live = weak.lock()) live->record.forgetPlainTokens();
  });
  postStatus(m, m.pending);
}

// The browser's return to the listener: approval carries this sign-in's request token
// and a verifier; a return without a token is the player declining.
void onSignInRedirect(Module& m, const platform::RedirectOutcome& o) {
  // RequestToken is accepted too because the listener opens before the request token arrives and
  // may end during that wait.
  if (m.signIn != SignIn::RequestToken && m.signIn != SignIn::Authorising) return;
  m.callbackAddress.clear();  // the listener has closed
  const bool authorising = m.signIn == SignIn::Authorising;
  const std::string expected = m.request_token;
  if (!o.ok()) {
    std::fprintf(stderr, "microblog: the sign-in ended without an answer from the browser\n");
    endSignIn(m);
    failed(m.pending);
    return;
  }
  auto token = o.query.find("oauth_token");
  if (token == o.query.end()) {
    endSignIn(m);
    run(m.pending.callbacks.twitterCancel);
    return;
  }
  auto verifier = o.query.find("oauth_verifier");
  // The token must equal the one this sign-in was given, which ties the browser's return to it.
  // Before Authorising there is no such token to compare with, so a return that carries one is
  // refused.
  if (!authorising || token->second != expected || verifier == o.query.end() || !validOAuthToken(verifier->second)) {
    std::fprintf(stderr, "microblog: the browser came back with another sign-in's token\n");
    endSignIn(m);
    failed(m.pending);
    return;
  }
  m.signIn = SignIn::AccessToken;
  // The exchange is signed with the request pair, not an access pair, and the verifier travels in
  // the Authorization header with an empty body.
  m.signInRequest = signedPost(m, m.settings.apiAddress + "/oauth/access_token", {},
                               {{"oauth_verifier", verifier->second}},
                               {m.request_token, m.twitter_request_token_secret}, kMaxTokenAnswer, onAccessToken);
}

void onRequestToken(Module& m, const HttpResponse& r) {
  m.signInRequest = 0;
  if (m.signIn != SignIn::RequestToken) return;
  auto t = responseToTable(r.body);
  const std::string token = t["oauth_token"], secret = t["oauth_token_secret"];
  // OAuth 1.0a has the service confirm the callback address with this flag; without it the
  // browser's return can't be relied on, so the sign-in stops before a page opens.
  if (r.networkError || !validOAuthToken(token) || !validOAuthToken(secret) || t["oauth_callback_confirmed"] != "true") {
    std::fprintf(stderr, "microblog: no request token (%s)\n", r.networkError ? r.error.c_str() : "malformed answer");
    endSignIn(m);
    failed(m.pending);
    return;
  }
  m.request_token = token;
  m.twitter_request_token_secret = secret;
  m.signIn = SignIn::Authorising;
  // Kept so that another tweet during Authorising can open the same page again.
  m.authorisePage = m.settings.apiAddress + "/oauth/authorize?oauth_token=" + oauthPercentEncode(token);
  platform::openURL(m.authorisePage);
}

void startSignIn(Module& m) {
  std::weak_ptr<Module> weak = g_module;
  platform::RedirectRequest listen;
  listen.path = kCallbackPath;
  listen.timeoutMs = g_timeouts.signInMs;
  // Anything on this machine can call the listener: a return with another token than
  // this sign-in's is turned away, and the sign-in waits on for the browser's.
  listen.accepts = [weak](const std::map<std::string, std::string>& query) {
    auto token = query.find("oauth_token");
    if (token == query.end()) return true;  // the player declined
    auto live = weak.lock();
    return live && live->signIn == SignIn::Authorising && token->second == live->request_token;
  };
  m.callbackAddress = engine().loopbackRedirect().begin(std::move(listen), [weak](const platform::RedirectOutcome& o) {
    if (auto live = weak.lock()) onSignInRedirect(*live, o);
  });
  if (m.callbackAddress.empty()) {
    std::fprintf(stderr, "microblog: no port to hear the browser's return on\n");
    failed(m.pending);
    return;
  }
  m.signIn = SignIn::RequestToken;
  m.signInRequest = signedPost(m, m.settings.webAddress + "/oauth/request_token", {},
                               {{"oauth_callback", m.callbackAddress}}, {}, kMaxTokenAnswer, onRequestToken);
}

void sendPending(Module& m) {
  if (m.access) {
    postStatus(m, m.pending);
    return;
  }
  switch (m.signIn) {
    case SignIn::None: startSignIn(m); return;
    case SignIn::Authorising: platform::openURL(m.authorisePage); return;  // the page may have been closed
    case SignIn::RequestToken:
    case SignIn::AccessToken: return;  // it posts the new text when it ends
  }
}

void showMissingConsumerAlert(const std::string& developerSite) {
  platform::showAlert({"Error",
                       "To develop for Twitter, you need to get an API key and application secret. This is available "
                       "from Twitter's website.",
                       {"Learn More", "Cancel"}, [developerSite](int button) {
                         if (button == 1 && !developerSite.empty()) platform::openURL(developerSite);
                       }});
}

}  // namespace

void setTimeouts(const Timeouts& t) { g_timeouts = t; }
Timeouts defaultTimeouts() { return Timeouts{}; }

void load() {
  if (g_module) return;
  g_module = std::make_shared<Module>();
  Module& m = *g_module;
  m.settings = readMicroblogSettings();
  platform::CredentialStore& store = engine().credentials();
  m.record = MicroblogRecord::load();
  std::weak_ptr<Module> weak = g_module;
  if (auto plain = m.record.plainTokens()) {
    // An older build's pair: it serves at once, and leaves the file once the store has it.
    m.access = plain;
    storeMicroblogTokens(store, *plain, [weak, plain = *plain](bool kept) {
      auto live = weak.lock();
      if (!live) return;
      const auto& still = live->record.plainTokens();
      if (!still || still->token != plain.token || still->secret != plain.secret) return;
      if (kept) live->record.forgetPlainTokens();
      else std::fprintf(stderr, "microblog: no credential store took the sign-in found in %s; it stays there\n",
                        MicroblogRecord::kFile);
    });
  } else {
    m.lookingUp = true;
    lookUpMicroblogTokens(store, [weak](std::optional<MicroblogTokens> found) {
      auto live = weak.lock();
      if (!live || !live->lookingUp) return;
      live->lookingUp = false;
      if (!live->access) live->access = std::move(found);
      if (std::exchange(live->postWaits, false)) sendPending(*live);
    });
  }
  // A build that sets no address of the service leaves it inert, without a word.
  if (m.settings.wanted() && !m.settings.hasConsumer()) showMissingConsumerAlert(m.settings.developerSite);
}

void unload() { g_module.reset(); }

void tweet(const microblog_callbacks& callbacks, const std::string& text) {
  load();
  Module& m = *g_module;
  m.pending = {text, callbacks};
  // A consumer key and both addresses sign and carry every request.
  if (!m.settings.complete()) {
    failed(m.pending);
    return;
  }
  if (m.lookingUp) {
    m.postWaits = true;  // the store has not said yet whether the player is signed in
    return;
  }
  sendPending(m);
}

void follow() {
  // Doesn't load the module, so it does nothing before load() or the first tweet.
  if (g_module) followWith(*g_module);
}

}  // namespace pellimar::Twitter
