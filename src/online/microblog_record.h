#pragma once
// What the microblog client keeps between runs: the record "twitter.txt" (statuses
// posted, the follow done) and the player's access token pair. The pair is a
// credential: it lives in the credential store, and is never written to the record
// file (a pair an older build left there stays only until the store has it).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/saved_record_format.h"
#include "platform/credential_store.h"

namespace pellimar {

struct MicroblogTokens {
  std::string token, secret;
};

// Tokens, secrets and verifiers as the service hands them out: 1 to 256 letters,
// digits and "-._~", so they pass through addresses, headers and the record format as
// they are.
bool validOAuthToken(std::string_view text);

// The pair in the credential store; nothing when absent or damaged.
void lookUpMicroblogTokens(platform::CredentialStore& store,
                           std::function<void(std::optional<MicroblogTokens>)> found);
// False (to done) when the pair is not one, or the store did not keep it.
void storeMicroblogTokens(platform::CredentialStore& store, const MicroblogTokens& tokens,
                          std::function<void(bool)> done);
// Says so on the console when the store could not remove it.
void eraseMicroblogTokens(platform::CredentialStore& store);

class MicroblogRecord {
 public:
  static constexpr const char* kFile = "twitter.txt";

  // Reads "twitter.txt" (an empty record when there is none). A token pair found there
  // in the clear, as older builds wrote it, is plainTokens() and stays in the file until
  // forgetPlainTokens() (once the store has it); half a pair, or a damaged one, leaves
  // the file at once.
  static MicroblogRecord load();

  double numTweets() const;
  bool following() const;
  // Each change is saved at once.
  void countTweet();
  void markFollowing();

  const std::optional<MicroblogTokens>& plainTokens() const { return plainTokens_; }
  void forgetPlainTokens();

 private:
  void save() const;

  Record twitterSavedData;
  std::optional<MicroblogTokens> plainTokens_;
};

}  // namespace pellimar
