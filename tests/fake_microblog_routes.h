#pragma once
// The microblog service, for tests and the hand-run fake server: the OAuth 1.0a sign-in
// (request token, an authorise page that sends the browser back to the recorded
// callback, access token), status updates and follows. Every request must be signed
// with HMAC-SHA1 by the consumer secret (and the token's secret); the signature is
// checked with code of this file's own, and a wrong one gets a 401.
//
// It lives under kMicroblogPath, beside the other fakes of the same server:
//
//   FakeServer server(certificate);
//   FakeMicroblog microblog(server, {.consumerKey = key, .consumerSecret = secret});
//   server.start();   // web and API address: server.url(kMicroblogPath)
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "fake_server.h"

namespace pellimar_test {

constexpr const char* kMicroblogPath = "/microblog";

struct FakeMicroblogOptions {
  std::string consumerKey, consumerSecret;
  bool approve = true;  // the authorise page approves, else the player declines
};

class FakeMicroblog {
 public:
  // Adds the routes to server; its address and kMicroblogPath are the web and the API address.
  FakeMicroblog(FakeServer& server, FakeMicroblogOptions options);

  void setApprove(bool approve);
  // An access token the service already knows, as if the player had signed in before.
  void addAccessToken(const std::string& token, const std::string& secret);

  // What the service took, in order: the callback of each request token it gave out,
  // each posted status, the screen name of each follow.
  std::vector<std::string> callbacks() const;
  std::vector<std::string> statuses() const;
  std::vector<std::string> follows() const;
  std::vector<std::string> requestTokens() const;
  std::vector<std::string> accessTokens() const;  // those given out by the access-token step
  // Requests answered 401 for a missing or wrong signature, a reused nonce or an
  // unknown token.
  std::size_t refused() const;

  struct State;

 private:
  std::vector<std::string> logged(std::vector<std::string> State::*log) const;
  std::shared_ptr<State> state_;
};

}  // namespace pellimar_test
