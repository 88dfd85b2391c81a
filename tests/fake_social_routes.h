#pragma once
// The social network, faked on a FakeServer (https, as the game only speaks https to
// it), for tests and the hand-run fake server:
//   GET  /oauth/authorize     redirects to redirect_uri with a code and the state (or
//                             a refusal, or a wrong state)
//   POST /oauth/access_token  the token for a code, only with the right PKCE verifier
//   GET  /me                  the profile, with a 20-digit id
//   POST /me/photos, /me/feed a post id (the server's request record keeps the parts)
//   GET  /dialog/feed, /dialog/apprequests
//                             redirect to redirect_uri with the dialog's answer
// Graph paths take only a token this fake gave out (Authorization: Bearer), else 401.
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "fake_server.h"

namespace pellimar_test {

class FakeSocialNetwork {
 public:
  enum class SignIn { Approve, Refuse, WrongState };
  enum class Dialog { Send, Close, PageLoadCancelled, NoAnswer };

  static constexpr const char* kUserId = "12345678901234567890";
  static constexpr const char* kFirstName = "Ada";

  // Adds the routes; the fake must outlive the server's use of them.
  explicit FakeSocialNetwork(FakeServer& server);

  void setSignIn(SignIn s);
  void setDialog(Dialog d);
  // Answers of "me" from now on (a JSON text), in place of the profile.
  void setProfileAnswer(std::string body, int status = 200);
  // Every token given out so far.
  std::set<std::string> tokens() const;
  // Forgets the tokens given out, so that each is refused from now on.
  void revokeTokens();

 private:
  struct Grant {
    std::string challenge, redirectUri, clientId;
  };
  FakeAnswer authorize(const RecordedRequest& r);
  FakeAnswer exchange(const RecordedRequest& r);
  FakeAnswer dialog(const RecordedRequest& r, const std::string& method);
  bool authorised(const RecordedRequest& r) const;

  mutable std::mutex mutex_;
  SignIn signIn_ = SignIn::Approve;
  Dialog dialog_ = Dialog::Send;
  std::string profileBody_;
  int profileStatus_ = 200;
  std::map<std::string, Grant> grants_;  // by code, each used once
  std::set<std::string> tokens_;
  int issued_ = 0;
};

}  // namespace pellimar_test
