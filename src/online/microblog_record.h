#pragma once
// What the microblog client keeps between runs: the record "twitter.txt" (statuses
// posted, the follow done) and the player's access token pair. The pair is a
// credential: it lives in the credential store only, never in the record file.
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
std::optional<MicroblogTokens> loadMicroblogTokens(platform::CredentialStore& store);
bool storeMicroblogTokens(platform::CredentialStore& store, const MicroblogTokens& tokens);
void eraseMicroblogTokens(platform::CredentialStore& store);

class MicroblogRecord {
 public:
  static constexpr const char* kFile = "twitter.txt";

  // Reads "twitter.txt" (an empty record when there is none). A token pair found there
  // in the clear, as older builds wrote it, moves to the store and leaves the file at
  // once; when the store refuses it, the pair is kept for this run only (plainTokens).
  static MicroblogRecord load(platform::CredentialStore& store);

  double numTweets() const;
  bool following() const;
  // Each change is saved at once.
  void countTweet();
  void markFollowing();

  const std::optional<MicroblogTokens>& plainTokens() const { return plainTokens_; }

 private:
  void save() const;

  Record twitterSavedData;
  std::optional<MicroblogTokens> plainTokens_;
};

}  // namespace pellimar
