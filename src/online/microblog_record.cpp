/*
 * Keeps the post count and the follow flag in the record file, and the token pair as one line of
 * form text in the credential store. MicroblogRecord::load is where the two meet: it takes a pair
 * out of the file and hands it to the store. The same character check guards the pair on its way
 * in and out.
 */
#include "online/microblog_record.h"

#include <cmath>
#include <cstdio>

#include "online/response_to_table.h"

namespace pellimar {

namespace {

// One entry for both halves, so the pair is never half stored.
constexpr const char* kTokenKey = "microblog_token_pair";

// Nothing for an absent entry or one of another type, such as a boolean.
std::optional<std::string> textOf(const Record& r, const char* name) {
  const Value* v = r.find(name);
  if (!v) return std::nullopt;
  if (v->isText()) return v->text();
  if (v->isNumber()) return v->number().text();  // a token of digits reads back as a number
  return std::nullopt;
}

}  // namespace

// Spelled-out ranges keep the result independent of the locale. 256 characters pass and 257 don't;
// "a+b" and "a=b" are refused.
bool validOAuthToken(std::string_view t) {
  if (t.empty() || t.size() > 256) return false;
  for (char c : t) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_' || c == '~';
    if (!ok) return false;
  }
  return true;
}

std::optional<MicroblogTokens> loadMicroblogTokens(platform::CredentialStore& store) {
  auto value = store.get(kTokenKey);
  if (!value) return std::nullopt;
  auto t = responseToTable(*value);
  MicroblogTokens out{t["oauth_token"], t["oauth_token_secret"]};
  // One bad half discards both, so the caller signs in again instead of signing with a damaged
  // pair.
  if (!validOAuthToken(out.token) || !validOAuthToken(out.secret)) return std::nullopt;
  return out;
}

bool storeMicroblogTokens(platform::CredentialStore& store, const MicroblogTokens& t) {
  if (!validOAuthToken(t.token) || !validOAuthToken(t.secret)) return false;
  // Needs no escaping, because a valid token can contain neither "&" nor "=".
  return store.set(kTokenKey, "oauth_token=" + t.token + "&oauth_token_secret=" + t.secret);
}

void eraseMicroblogTokens(platform::CredentialStore& store) {
  if (!store.erase(kTokenKey)) std::fprintf(stderr, "microblog: the stored sign-in could not be removed\n");
}

MicroblogRecord MicroblogRecord::load(platform::CredentialStore& store) {
  MicroblogRecord r;
  r.twitterSavedData = Load(kFile).value_or(Record{});
  auto token = textOf(r.twitterSavedData, "access_token");
  auto secret = textOf(r.twitterSavedData, "access_token_secret");
  // Tests presence rather than readability: an entry of an unreadable type still has to be erased
  // below. With neither entry present the file isn't rewritten.
  if (!r.twitterSavedData.find("access_token") && !r.twitterSavedData.find("access_token_secret")) return r;
  // Half a pair, or a damaged one, signs nothing: it only leaves the file.
  if (token && secret && validOAuthToken(*token) && validOAuthToken(*secret)) {
    MicroblogTokens plain{*token, *secret};
    if (!storeMicroblogTokens(store, plain)) {
      std::fprintf(stderr, "microblog: the credential store refused the sign-in found in %s; it lasts for this run\n",
                   kFile);
      r.plainTokens_ = plain;
    }
  }
  // Reached whether or not the store took the pair; by now a refused one is held in plainTokens_.
  r.twitterSavedData.erase("access_token");
  r.twitterSavedData.erase("access_token_secret");
  r.save();
  return r;
}

// A missing, non-numeric or infinite count reads as 0, so the next countTweet saves 1.
double MicroblogRecord::numTweets() const {
  const Value* v = twitterSavedData.find("numTweets");
  return v && v->isNumber() && std::isfinite(v->number().value()) ? v->number().value() : 0;
}

// Anything but a boolean true counts as not following, so the follow is tried again.
bool MicroblogRecord::following() const {
  const Value* v = twitterSavedData.find("following");
  return v && v->isBool() && v->boolean();
}

void MicroblogRecord::countTweet() {
  twitterSavedData.set("numTweets", Value(numTweets() + 1));
  save();
}

void MicroblogRecord::markFollowing() {
  twitterSavedData.set("following", Value(true));
  save();
}

void MicroblogRecord::save() const { Save(twitterSavedData, kFile); }

}  // namespace pellimar
