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

void lookUpMicroblogTokens(platform::CredentialStore& store,
                           std::function<void(std::optional<MicroblogTokens>)> found) {
  store.lookup(kTokenKey, [found = std::move(found)](std::optional<std::string> value) {
    std::optional<MicroblogTokens> out;
    if (value) {
      auto t = responseToTable(*value);
      MicroblogTokens pair{t["oauth_token"], t["oauth_token_secret"]};
      if (validOAuthToken(pair.token) && validOAuthToken(pair.secret)) out = std::move(pair);
    }
    if (found) found(std::move(out));
  });
}

void storeMicroblogTokens(platform::CredentialStore& store, const MicroblogTokens& t, std::function<void(bool)> done) {
  if (!validOAuthToken(t.token) || !validOAuthToken(t.secret)) {
    if (done) done(false);
    return;
  }
  store.store(kTokenKey, "oauth_token=" + t.token + "&oauth_token_secret=" + t.secret, std::move(done));
}

void eraseMicroblogTokens(platform::CredentialStore& store) {
  store.remove(kTokenKey, [](bool removed) {
    if (!removed) std::fprintf(stderr, "microblog: the stored sign-in could not be removed\n");
  });
}

MicroblogRecord MicroblogRecord::load() {
  MicroblogRecord r;
  r.twitterSavedData = Load(kFile).value_or(Record{});
  auto token = textOf(r.twitterSavedData, "access_token");
  auto secret = textOf(r.twitterSavedData, "access_token_secret");
  if (!r.twitterSavedData.find("access_token") && !r.twitterSavedData.find("access_token_secret")) return r;
  if (token && secret && validOAuthToken(*token) && validOAuthToken(*secret)) {
    r.plainTokens_ = MicroblogTokens{*token, *secret};
    return r;
  }
  // Half a pair, or a damaged one, signs nothing: it only leaves the file.
  r.forgetPlainTokens();
  return r;
}

void MicroblogRecord::forgetPlainTokens() {
  plainTokens_.reset();
  if (!twitterSavedData.find("access_token") && !twitterSavedData.find("access_token_secret")) return;
  twitterSavedData.erase("access_token");
  twitterSavedData.erase("access_token_secret");
  save();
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
